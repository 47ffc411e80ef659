#pragma once

#include "fake_service_server.h"
#include "pelorin_process.h"
#include "program_log_lines.h"
#include "scratch_home.h"
#include "x11_driver.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

inline constexpr char MainCaption[] = PELORIN_MAIN_CAPTION;

// Where the tests leave the screenshots a person is to look at: PELORIN_SCREENSHOT_DIR, else a
// folder in the temporary one.
inline QString screenshotDirectory() {
    const char* dir = std::getenv("PELORIN_SCREENSHOT_DIR");
    const QString path =
        dir ? QString::fromLocal8Bit(dir) : QDir::tempPath() + "/pelorin-screenshots";
    QDir().mkpath(path);
    return path;
}

// One run of the built program in a home of its own, against a fresh fake server, on the
// test desktop.
class E2eSession : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x11.isConnected()) << "needs the test desktop (scripts/test starts it)";
        ASSERT_TRUE(x11.findWindowsByClass("Pelorin").empty())
            << "a Pelorin is already running here: " << leftOverWindows();
    }

    // The windows of a Pelorin from before, with the process that owns each and how it is.
    std::string leftOverWindows() {
        std::string said;
        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin")) {
            said += "\n  window " + std::to_string(window) + " \"" + x11.title(window) + "\"";
            if (const auto pid = x11.windowPid(window)) {
                QFile stat(QStringLiteral("/proc/%1/stat").arg(*pid));
                said += " of process " + std::to_string(*pid) + ": " +
                        (stat.open(QIODevice::ReadOnly) ? stat.readAll().toStdString()
                                                        : std::string("gone"));
            }
        }
        return said;
    }

    // The built program, its log on.
    std::unique_ptr<PelorinProcess> startPelorin(const QStringList& arguments = {}) {
        auto process = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        // What it does is what the tests wait on.
        process->logWhatItDoes();
        if (!extraChromiumFlags.isEmpty()) {
            QProcessEnvironment& environment = process->environment();
            environment.insert("QTWEBENGINE_CHROMIUM_FLAGS",
                               environment.value("QTWEBENGINE_CHROMIUM_FLAGS") + ' ' +
                                   extraChromiumFlags);
        }
        EXPECT_TRUE(process->start(arguments));
        return process;
    }

    // The main window: the one of class Pelorin that carries the caption.
    std::optional<xcb_window_t> mainWindow() {
        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin")) {
            if (x11.title(window) == MainCaption)
                return window;
        }
        return std::nullopt;
    }

    std::optional<xcb_window_t> waitForMainWindowShown() {
        std::optional<xcb_window_t> found;
        x11.waitUntil(
            [&] {
                found = mainWindow();
                return found && x11.isViewable(*found);
            },
            std::chrono::seconds(30));
        if (found && x11.isViewable(*found))
            return found;
        return std::nullopt;
    }

    // Waits until the server has seen no new request for a while, so that what follows can be
    // told apart from the loading of pages before it.
    void waitUntilServerIsQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(800)) {
        auto seen = server.requests().size();
        auto since = std::chrono::steady_clock::now();
        x11.waitUntil(
            [&] {
                const auto now = server.requests().size();
                if (now != seen) {
                    seen = now;
                    since = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - since >= quiet;
            },
            std::chrono::seconds(20));
    }

    // x11.waitUntil() as an assertion: on a timeout it says what was on the screen and what the
    // program last logged, not only that the condition did not come.
    testing::AssertionResult eventually(const std::function<bool()>& condition,
                                        std::chrono::milliseconds timeout) {
        if (x11.waitUntil(condition, timeout))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "not within " << timeout.count() << " ms; " << screenAndLog();
    }

    // The program's windows and whether each is on the screen, the active window, the tray
    // icon, and the last lines of the latest run's log.
    std::string screenAndLog() {
        std::string said = "windows of the program:";
        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin"))
            said += " \"" + x11.title(window) + "\"" +
                    (x11.isViewable(window) ? " shown" : " not shown");
        const xcb_window_t active = x11.activeWindow();
        said +=
            "; active: " + (active == XCB_WINDOW_NONE ? "none" : "\"" + x11.title(active) + "\"");
        said += x11.trayIconGeometry() ? "; an icon in the tray" : "; no icon in the tray";
        if (const PelorinProcess* run = PelorinProcess::latest())
            said += "; the program's last log lines:\n" + run->lastLogLines(8);
        return said;
    }

    bool isMaximized(xcb_window_t window) {
        const auto state = x11.netWmState(window);
        auto has = [&](const char* atom) {
            return std::find(state.begin(), state.end(), atom) != state.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    QString extraChromiumFlags; // added to the engine's switches of the next start
    ScratchHome home;
    FakeServiceServer server;
    X11Driver x11;
};
