#pragma once

#include "x11_driver.h"

#include <QProcess>
#include <QString>
#include <csignal>
#include <optional>
#include <string>

// The test desktop's tray as a user meets it: the icon's place and picture, its menu, and the
// tray host itself, which a test may stop and start again as a desktop restarting its panel.
class TrayDesktop {
public:
    explicit TrayDesktop(X11Driver& x11) : m_x11(x11) {}

    std::optional<X11Driver::Geometry> waitForIcon();
    bool waitUntilIconGone();
    // Distinct colours inside the icon's place: one or two for an empty socket.
    int iconColourCount(const std::string& screenshotPath);
    // The icon's place as the screen shows it, saved to iconPath as a picture of its own; its
    // pixels as raw RGB bytes, empty when there is no icon or no screenshot.
    std::string iconPixels(const std::string& screenshotPath, const std::string& iconPath);

    // The ICCCM iconify request, as the window manager's minimize button sends it.
    bool minimize(xcb_window_t window);

    bool doubleClickIcon();
    bool singleClickIcon();
    // Right button on the icon, then the menu item at that place among the items that are not
    // separators (1 is "访问主页"), chosen with the keyboard.
    bool chooseFromMenu(int itemNumber, const std::string& screenshotPath = {});

    // The tray's process on this display; stopping it takes the tray selection
    // away. SIGKILL is a panel that crashed: it leaves no chance to hand docked icons back.
    bool stopTray(int signal = SIGTERM);
    // A new tray of the test desktop's kind with its arguments, left running for the desktop;
    // a panel of another height gives its icons slots of another size.
    bool startTray(int height = StandardHeight);
    static constexpr int StandardHeight = 32;
    // The tray the desktop started with, running again if this test stopped it or started one
    // of another height, whatever became of the test: the tests after it need it. True when
    // the desktop has its own tray.
    bool restoreDesktopTray();

private:
    X11Driver& m_x11;
    bool m_trayChanged = false; // the desktop's own tray is not the one running, if any runs
    std::optional<X11Driver::Geometry> m_settledIcon; // where the icon was when it last settled
};
