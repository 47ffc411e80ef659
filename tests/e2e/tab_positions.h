#pragma once

#include "x11_driver.h"

#include <optional>

// The service tabs in the strip's order.
enum Tab { MailTab, CalendarTab, ReaderTab, TranslateTab, TaskListTab };

// Where a user clicks to choose a tab: the visible middle of each tab in the strip, relative
// to the main window's client area, as the strip lays them out with the test desktop's fonts.
inline constexpr int TabClickX[] = {50, 118, 185, 262, 335};
inline constexpr int TabClickY = 13;

inline bool clickTab(X11Driver& x11, xcb_window_t window, int index) {
    const std::optional<X11Driver::Geometry> client = x11.geometry(window);
    return client && x11.click(client->x + TabClickX[index], client->y + TabClickY);
}
