/*
 * Converts UTF-8 and UTF-16 views to QString, and UTF-8 to UTF-16 through QString, passing
 * explicit lengths because a view need not end in a zero.
 */
#pragma once

#include <QString>
#include <string>
#include <string_view>

// 8-bit texts are UTF-8, 16-bit texts UTF-16.
inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString fromUtf16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string widen(std::string_view utf8) {
    return fromUtf8(utf8).toStdU16String();
}
