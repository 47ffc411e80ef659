#pragma once

#include <stdexcept>

// The browser could not take an address it was asked to open.
class ENavigateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
