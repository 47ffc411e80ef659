#pragma once

#include <cctype>
#include <string>

// A table case's description as a test name gtest accepts: letters and digits, the rest "_".
inline std::string caseName(const char* what) {
    std::string name(what);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}
