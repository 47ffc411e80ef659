#pragma once

#include "e2e_session.h"
#include "service_hosts.h"
#include "start_targets.h"
#include "tray_desktop.h"

#include <QDir>
#include <algorithm>
#include <functional>

enum MenuItem { VisitHomePage = 1, Mail, Calendar, Reader, Translate, TaskList, Exit };

// The program started with its window up, its icon docked and the mail page requested, driven
// as a user drives it on the test desktop.
class TraySession : public E2eSession {
protected:
    void SetUp() override {
        E2eSession::SetUp();
        home.installRecordingXdgOpen();
        prepareStart();
        pelorin = startPelorin();
        const auto shown = waitForMainWindowShown();
        ASSERT_TRUE(shown) << pelorin->stderrText().toStdString();
        window = *shown;
        ASSERT_TRUE(eventually([&] { return isMaximized(window); }, std::chrono::seconds(10)));
        ASSERT_TRUE(tray.waitForIcon()) << "the icon docks in trayer";
        ASSERT_TRUE(server.waitForRequest(MailHost, mailTarget, std::chrono::seconds(30)));
    }

    void TearDown() override { EXPECT_TRUE(tray.restoreDesktopTray()); }

    // Before the start: the pages a test serves in place of the default ones, switches for the
    // engine.
    virtual void prepareStart() {}

    std::string shotPath(const std::string& name) const {
        return QDir(home.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    // QProcess learns of the child's end only while it is waited for.
    bool stillRunning() { return !pelorin->waitForExit(std::chrono::milliseconds(10)).has_value(); }

    bool isListed() {
        const auto clients = x11.clientList();
        return std::find(clients.begin(), clients.end(), window) != clients.end();
    }

    // Unmapped and gone from the task list: in the tray.
    bool isHidden() { return !x11.isViewable(window) && !isListed(); }

    testing::AssertionResult waitUntilHidden() {
        return eventually([&] { return isHidden(); }, std::chrono::seconds(10));
    }

    // The title bar's minimize, as a user presses it, until the window is in the tray. It is
    // pressed again while the window is as it was (shown, maximized, in the normal state): on a
    // busy desktop the window manager now and then drops the request, or the program, still
    // taking in its own restore, asks for the window back once it is iconified. A window
    // iconified that the program then leaves on the task list fails at once.
    testing::AssertionResult minimizeToTray() {
        constexpr std::uint32_t NormalState = 1; // ICCCM's WM_STATE of a window on the screen
        auto asBefore = [&] {
            return x11.isViewable(window) && isMaximized(window) &&
                   x11.wmState(window) == std::optional<std::uint32_t>(NormalState);
        };
        for (int press = 0; press < 3; ++press) {
            if (!tray.minimize(window))
                return testing::AssertionFailure() << "xdotool sent no request";
            if (!x11.waitUntil([&] { return !asBefore(); }, std::chrono::seconds(5)))
                continue;
            x11.waitUntil([&] { return isHidden() || asBefore(); }, std::chrono::seconds(10));
            if (isHidden())
                return testing::AssertionSuccess();
            if (!asBefore())
                return testing::AssertionFailure()
                       << "iconified but not hidden: viewable " << x11.isViewable(window)
                       << ", listed " << isListed() << ", WM_STATE "
                       << x11.wmState(window).value_or(0);
        }
        return testing::AssertionFailure() << "three presses left the window as it was";
    }

    // On failure, says which of the three did not come: a flaky restore is told apart by it.
    testing::AssertionResult waitUntilShownInFront() {
        if (x11.waitUntil(
                [&] {
                    return x11.isViewable(window) && isMaximized(window) &&
                           x11.activeWindow() == window;
                },
                std::chrono::seconds(10)))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "viewable " << x11.isViewable(window) << ", maximized " << isMaximized(window)
               << ", active " << (x11.activeWindow() == window);
    }

    // Clicks the page at (x, y) of the window once it shows colour there, as a click before
    // its first frame can be lost; the click gives it the keyboard focus too.
    bool clickPageWhenDrawn(std::uint32_t colour, int x = 300, int y = 200) {
        const auto client = x11.geometry(window);
        if (!client)
            return false;
        return x11.waitUntil([&] { return x11.pixel(client->x + x, client->y + y) == colour; },
                             std::chrono::seconds(30)) &&
               x11.click(client->x + x, client->y + y);
    }

    // A double click on the tray icon, as a user brings the window back.
    testing::AssertionResult showFromTray() {
        if (!tray.doubleClickIcon())
            return testing::AssertionFailure() << "the double click on the icon was not taken";
        return waitUntilShownInFront();
    }

    // Alt+F4, as a user closes the window into the tray.
    testing::AssertionResult hideToTray() {
        if (!x11.keyToWindow(window, "alt+F4"))
            return testing::AssertionFailure() << "alt+F4 was not taken";
        return waitUntilHidden();
    }

    void hideWithAltF4() { ASSERT_TRUE(hideToTray()); }

    // The close button of icewm's frame, found from where the frame sits around the window.
    bool clickCloseButton() {
        const auto client = x11.geometry(window);
        if (!client)
            return false;
        const auto frameTop = client->y - 10;
        return x11.click(client->x + client->width - 8, frameTop > 0 ? frameTop : 8);
    }

    std::unique_ptr<PelorinProcess> pelorin;
    xcb_window_t window = XCB_WINDOW_NONE;
    TrayDesktop tray{x11};
};
