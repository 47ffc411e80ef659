/*
 * Checks how the program ends, or stays reachable, without help from the tray menu: on stop
 * signals, on a desktop with no tray, and with the web engine's helper processes frozen. Each test
 * starts the program itself, some of them several times in a row, so that a cookie set in one run
 * can be looked for in the next. A clean end means exit code 0 within the time allowed; the signal
 * tests also want the icon gone.
 */
#include "cookie_page.h"
#include "e2e_session.h"
#include "private_display.h"
#include "process_tree.h"
#include "service_hosts.h"
#include "start_targets.h"
#include "tray_desktop.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <vector>

namespace {
// Whether pid is still an engine zygote, stopped: one the test stopped and nothing ended.
bool isStoppedZygote(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // A process that is gone has no /proc entry, so a failed open means there is nothing left to
    // end.
    if (!stat.open(QIODevice::ReadOnly) || !commandLine.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The name in the stat line stands in parentheses and may itself hold spaces or parentheses,
    // so the state is looked for after the last one: in "7 (a) b) T 1" the two characters ") " are
    // skipped and "T 1" is left. The command line is checked too, as the pid may by now belong to
    // another process.
    return line.mid(line.lastIndexOf(')') + 2).startsWith('T') &&
           commandLine.readAll().contains("--type=zygote");
}
} // namespace

// The ways out of the program other than the tray menu, and a desktop that has no tray.
class TrayExit : public E2eSession {
protected:
    // The leading :: is needed: inside the class the plain name finds this member, which takes one
    // argument.
    bool reportedCookie(const std::string& expected) { return ::reportedCookie(server, expected); }

    // Runs after a failed ASSERT too, so a test that stopped the tray does not leave the desktop
    // without one.
    void TearDown() override { EXPECT_TRUE(tray.restoreDesktopTray()); }

    std::optional<int> waitForExit(PelorinProcess& process) {
        return process.waitForExit(std::chrono::seconds(30));
    }

    TrayDesktop tray{x11};
};

TEST_F(TrayExit, EachStopSignalEndsWithZeroKeepingTheStorageAndTakingTheIcon) {
    server.setPage(MailHost, "/mail", cookiePage);
    // Ten starts ended by SIGTERM, as a session's service manager would, then the others.
    std::vector<int> stopSignals(10, SIGTERM);
    // Twelve starts in all, and the last eleven look for the cookie of the run before.
    stopSignals.insert(stopSignals.end(), {SIGINT, SIGHUP});
    for (size_t start = 0; start < stopSignals.size(); ++start) {
        const int signal = stopSignals[start];
        SCOPED_TRACE(signal);
        SCOPED_TRACE(start);
        // Reports of the run before would otherwise satisfy reportedCookie() before this run's
        // page had loaded.
        server.clearRequests();
        auto pelorin = startPelorin();
        ASSERT_TRUE(waitForMainWindowShown());
        ASSERT_TRUE(tray.waitForIcon());
        ASSERT_TRUE(
            eventually([&] { return reportedCookie("cookies="); }, std::chrono::seconds(30)));
        if (start > 0) {
            // The report is percent-encoded: %3D is the equals sign of kept=yes.
            EXPECT_TRUE(reportedCookie("kept%3Dyes"))
                << "the cookie of the run before is still there";
        }
        // A stop is to write the cookie the engine's store holds; the page's setting of it may
        // reach the store after its report.
        ASSERT_TRUE(eventually([&] { return cookieStored(server); }, std::chrono::seconds(30)));
        ::kill(static_cast<pid_t>(pelorin->pid()), signal);
        const auto exitCode = waitForExit(*pelorin);
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_EQ(*exitCode, 0);
        EXPECT_TRUE(tray.waitUntilIconGone());
        EXPECT_FALSE(pelorin->stderrText().contains("still not deleted"));
    }
}

TEST_F(TrayExit, WithoutATrayClosingMinimizesUntilATrayAppears) {
    ASSERT_TRUE(tray.stopTray());
    auto pelorin = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    // A minimized window and one hidden in the tray are both unmapped; the window manager's client
    // list tells them apart. Here the window must be on it, and after the tray has come it must
    // not.
    auto iconic = [&] {
        const auto clients = x11.clientList();
        return !x11.isViewable(*window) &&
               std::find(clients.begin(), clients.end(), *window) != clients.end();
    };
    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    EXPECT_TRUE(eventually(iconic, std::chrono::seconds(10)))
        << "minimized, still on the task list, so it can be reached";
    EXPECT_FALSE(pelorin->waitForExit(std::chrono::milliseconds(10)).has_value());

    // The program is not restarted: the same process has to notice a tray that came after it.
    ASSERT_TRUE(tray.startTray());
    ASSERT_TRUE(tray.waitForIcon()) << "the icon docks in the tray that came";
    ASSERT_TRUE(tray.doubleClickIcon());
    ASSERT_TRUE(eventually([&] { return x11.isViewable(*window); }, std::chrono::seconds(10)));
    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    EXPECT_TRUE(eventually(
        [&] {
            const auto clients = x11.clientList();
            return !x11.isViewable(*window) &&
                   std::find(clients.begin(), clients.end(), *window) == clients.end();
        },
        std::chrono::seconds(10)))
        << "now hidden in the tray";
}

TEST_F(TrayExit, WithoutATrayAWindowDestroyedFromOutsideComesBackAtOnce) {
    ASSERT_TRUE(tray.stopTray());
    auto pelorin = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_EQ(QProcess::execute("xdotool", {"windowclose", QString::number(*window)}), 0);
    const auto again = waitForMainWindowShown();
    ASSERT_TRUE(again) << "nothing could bring the window back";
    EXPECT_NE(*again, *window);
    EXPECT_FALSE(pelorin->waitForExit(std::chrono::milliseconds(10)).has_value());
}

// A desktop with no tray whose compositor ignores an iconify (weston's XWayland; here a display
// with no window manager at all): closing the window is the only way out left, and ends the
// program as 退出 does.
TEST_F(TrayExit, WithoutATrayOrAnIconifyClosingEndsTheProgram) {
    PrivateDisplay bare;
    ASSERT_TRUE(bare.start());
    X11Driver there(bare.name().toStdString());
    ASSERT_TRUE(there.isConnected());
    PelorinProcess pelorin(PELORIN_BINARY, home, server);
    // Set before start(), as a process gets its environment when it is started.
    pelorin.environment().insert("DISPLAY", bare.name());
    ASSERT_TRUE(pelorin.start());
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(X11Driver::waitUntil(
        [&] {
            // This display is not the fixture's x11, so the window is looked for here. rfind()
            // with position 0 tests for a prefix: only a title that begins with "Pelorin -"
            // counts.
            for (const xcb_window_t candidate : there.findWindowsByClass("Pelorin")) {
                if (there.isViewable(candidate) &&
                    there.title(candidate).rfind("Pelorin -", 0) == 0)
                    window = candidate;
            }
            return window.has_value();
        },
        std::chrono::seconds(30)))
        << pelorin.stderrText().toStdString();
    // Alt+F4 is a window manager's key and none runs here, so the window itself is asked.
    ASSERT_TRUE(there.askToClose(*window));
    const auto exitCode = pelorin.waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(exitCode.has_value()) << "a window that could not be put away kept it running";
    EXPECT_EQ(*exitCode, 0);
}

TEST_F(TrayExit, AStopEndsWithinSecondsKeepingTheStorageWhenTheEnginesHelpersAreStopped) {
    server.setPage(MailHost, "/mail", cookiePage);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        server.clearRequests();
        auto pelorin = startPelorin();
        ASSERT_TRUE(waitForMainWindowShown());
        ASSERT_TRUE(tray.waitForIcon());
        ASSERT_TRUE(
            eventually([&] { return reportedCookie("cookies="); }, std::chrono::seconds(30)));
        // The second start only reads what the first one stored; its helpers are left alone.
        if (start > 0) {
            EXPECT_TRUE(reportedCookie("kept%3Dyes")) << "the stop wrote the profile first";
            break;
        }
        ASSERT_TRUE(eventually([&] { return cookieStored(server); }, std::chrono::seconds(30)));
        // Both zygotes, as a debugger or a frozen cgroup may leave them.
        const auto root = static_cast<pid_t>(pelorin->pid());
        const std::vector<pid_t> zygotes = process_tree::zygotes(root);
        ASSERT_EQ(zygotes.size(), 2u);
        for (const pid_t zygote : zygotes)
            ASSERT_EQ(::kill(zygote, SIGSTOP), 0);
        pelorin->expectWarning("pelorin: the web engine's end waits on its helper processes");
        const auto stopped = std::chrono::steady_clock::now();
        pelorin->terminate();
        const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
        const auto took = std::chrono::steady_clock::now() - stopped;
        // Not to be left stopped: those the program did not end are still there, stopped.
        for (const pid_t zygote : zygotes) {
            // SIGKILL ends even a stopped process, while SIGTERM would stay pending. This has to
            // come before the ASSERT on exitCode, which on failure leaves the test and would leave
            // the helpers behind.
            if (isStoppedZygote(zygote))
                ::kill(zygote, SIGKILL);
        }
        ASSERT_TRUE(exitCode.has_value()) << "still running 30 s after SIGTERM";
        EXPECT_EQ(*exitCode, 0) << pelorin->endReport();
        // The wait above allows 30 s and this only 10, so an end that comes late is told apart
        // from none at all.
        EXPECT_LT(took, std::chrono::seconds(10)) << "the end waited on the stopped helpers";
        EXPECT_TRUE(tray.waitUntilIconGone());
    }
}
