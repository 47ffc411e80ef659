#pragma once

#include "fake_service_server.h"
#include "service_hosts.h"
#include "tab_positions.h"
#include "x11_driver.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// Each service's start page filled with a colour of its own, so a test can tell from one
// pixel of the screen which page is on show.
struct ColouredPage {
    const char* host;
    const char* path; // the start address's path, which the server matches without the query
    std::uint32_t colour;
};

inline constexpr std::array<ColouredPage, 5> colouredPages{{
    {MailHost, "/mail", 0xc03030},
    {PortalHost, "/calendar/render", 0x30a030},
    {PortalHost, "/reader/view/", 0x3030c0},
    {TranslateHost, "/translate_t", 0xc0c030},
    {TaskListHost, "/", 0x30c0c0},
}};

inline std::string colouredHtml(std::uint32_t colour, const std::string& script = {}) {
    char css[8];
    std::snprintf(css, sizeof css, "#%06x", static_cast<unsigned>(colour));
    return std::string(
               "<!doctype "
               "html><title>page</title><style>html,body{margin:0;height:100%;background:") +
           css + "}</style><body><script>" + script + "</script>";
}

inline void serveColouredPages(FakeServiceServer& server) {
    for (const ColouredPage& page : colouredPages)
        server.setPage(page.host, page.path, colouredHtml(page.colour));
}

// The middle of the page area, well below the tab strip.
inline std::optional<std::uint32_t> pageColour(X11Driver& x11, xcb_window_t window) {
    const auto client = x11.geometry(window);
    if (!client)
        return std::nullopt;
    return x11.pixel(client->x + client->width / 2, client->y + client->height / 2);
}

// On a timeout, says which colour the page area showed instead.
inline testing::AssertionResult
waitForPageColour(X11Driver& x11, xcb_window_t window, std::uint32_t colour,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (x11.waitUntil([&] { return pageColour(x11, window) == colour; }, timeout))
        return testing::AssertionSuccess();
    char said[64];
    const std::optional<std::uint32_t> shown = pageColour(x11, window);
    std::snprintf(said, sizeof said, "the page area shows #%06x, not #%06x",
                  static_cast<unsigned>(shown.value_or(0)), static_cast<unsigned>(colour));
    return testing::AssertionFailure() << said << (shown ? "" : " (no window there)");
}

// Clicks the tab as a user does and waits until its page is on screen.
inline testing::AssertionResult showTab(X11Driver& x11, xcb_window_t window, int index) {
    if (!clickTab(x11, window, index))
        return testing::AssertionFailure() << "the click on tab " << index << " was not taken";
    return waitForPageColour(x11, window, colouredPages[index].colour);
}
