#pragma once

#include <array>
#include <string>

// What a form's native window is created with. The class name lives in a fixed field of 64
// 8-bit characters, zero-padded; on X11 it becomes the class part of WM_CLASS.
struct TCreateParams {
    std::string Caption;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    std::array<char, 64> WinClassName{};
};

// Fills the whole class-name field: the name, then zero bytes to the end.
void setWinClassName(TCreateParams& params, std::string_view name);
std::string winClassName(const TCreateParams& params);
