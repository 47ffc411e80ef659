#pragma once

#include <cstdint>

// The handful of Windows-shaped types the program's event handlers are written against.

// A 16-bit boolean as the browser events carry it: 0 is false, all bits set is true.
using WordBool = std::int16_t;
inline constexpr WordBool WordFalse = 0;
inline constexpr WordBool WordTrue = -1;

// A top-level window: the X11 window id, 0 for none.
using HWND = std::uint32_t;
