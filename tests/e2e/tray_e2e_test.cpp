/*
 * Drives the running program through its X11 tray icon and checks what its window does when it is
 * clicked, closed, minimized, told to exit or destroyed by another client, and when the tray
 * itself goes away. The inherited SetUp leaves a maximized window, whose id is in window, and a
 * docked icon, and the tests start from there. Results are read from X11 window state, the
 * program's log and the test server's request counts. Where a log line may already be there, its
 * count is taken before the action.
 */
#include "coloured_pages.h"
#include "tray_session.h"

#include <QProcess>
#include <QThread>

// Pelorin's life in the tray.
class Tray : public TraySession {
protected:
    // A single click on the icon, until the program says it has handled it; what the window
    // manager was asked for by then is done too.
    testing::AssertionResult singleClickHandled() {
        // Counted before the click, so that the wait below is for a new line and not for one that
        // an earlier click left.
        const auto before = pelorin->logLines(ClickHandled).size();
        if (!tray.singleClickIcon())
            return testing::AssertionFailure() << "the click on the icon was not taken";
        if (testing::AssertionResult handled =
                pelorin->logs(ClickHandled, std::chrono::seconds(10), before);
            !handled)
            return handled;
        // The log line tells only that the program handled the click; a request it sent to the
        // window manager may still be under way. Without this round trip a caller could read the
        // window's state too early.
        if (!x11.syncWithWindowManager(std::chrono::seconds(10)))
            return testing::AssertionFailure() << "the window manager does not answer";
        return testing::AssertionSuccess();
    }

    static constexpr char ClickHandled[] = "pelorin.tray: icon activated: click";
};

TEST_F(Tray, TheIconShowsItsPictureAndASingleClickChangesNothing) {
    EXPECT_GE(tray.iconColourCount(shotPath("tray.png")), 3)
        << "the picture is painted, not an empty socket";

    ASSERT_TRUE(singleClickHandled());
    EXPECT_TRUE(x11.isViewable(window));
    EXPECT_TRUE(isMaximized(window));

    hideWithAltF4();
    // A second click within Qt's double-click interval (400 ms) would be a double click: the
    // time itself is the point, so it is slept.
    QThread::msleep(600);
    const auto shownBefore = pelorin->logLines(ShownFromTray).size();
    ASSERT_TRUE(singleClickHandled());
    // No extra wait is needed to show that nothing happened: singleClickHandled() returns with the
    // click logged and the window manager in step.
    EXPECT_EQ(pelorin->logLines(ShownFromTray).size(), shownBefore)
        << "a single click does not restore";
    EXPECT_FALSE(x11.isViewable(window));
}

TEST_F(Tray, ADoubleClickBringsTheHiddenWindowBackMaximizedAndInFront) {
    hideWithAltF4();
    ASSERT_TRUE(tray.doubleClickIcon());
    EXPECT_TRUE(waitUntilShownInFront());

    // On a window already shown it only brings it forward.
    const auto shownBefore = pelorin->logLines(ShownFromTray).size();
    ASSERT_TRUE(tray.doubleClickIcon());
    // The window is viewable, maximized and active already, so waitUntilShownInFront() alone would
    // pass before the click had any effect. The new log line shows that the program acted on it.
    ASSERT_TRUE(pelorin->logs(ShownFromTray, std::chrono::seconds(10), shownBefore));
    EXPECT_TRUE(waitUntilShownInFront());
}

TEST_F(Tray, EveryWayOfClosingOrMinimizingHidesTheWindowAndKeepsTheProgram) {
    struct Way {
        const char* name;
        std::function<testing::AssertionResult()> act;
    };
    // AssertionResult's constructor from a bool is explicit, so the first two results are wrapped
    // to fit act; minimizeToTray() brings its own failure message.
    const Way ways[] = {
        {"close button", [&] { return testing::AssertionResult(clickCloseButton()); }},
        {"Alt+F4", [&] { return testing::AssertionResult(x11.keyToWindow(window, "alt+F4")); }},
        {"minimize", [&] { return minimizeToTray(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(way.act());
        EXPECT_TRUE(waitUntilHidden()) << "unmapped and gone from the task list";
        EXPECT_TRUE(stillRunning());
        EXPECT_TRUE(tray.waitForIcon()) << "the icon stays";
        // The next way has to start from a window on show, hence an ASSERT.
        ASSERT_TRUE(showFromTray());
    }
}

TEST_F(Tray, ClosingTwentyTimesNeverEndsTheProgramNorReloadsAPage) {
    // Both pages have to be loaded before the rounds: SetUp saw the mail page requested, and this
    // adds the calendar.
    ASSERT_TRUE(tray.chooseFromMenu(Calendar));
    ASSERT_TRUE(server.waitForRequest(PortalHost, calendarTarget, std::chrono::seconds(30)));
    waitUntilServerIsQuiet();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Rounds 0 to 19 give Alt+F4 and the close button seven times each and minimizing six
        // times.
        switch (round % 3) {
        case 0:
            ASSERT_TRUE(x11.keyToWindow(window, "alt+F4"));
            break;
        case 1:
            ASSERT_TRUE(clickCloseButton());
            break;
        default:
            ASSERT_TRUE(minimizeToTray());
            break;
        }
        ASSERT_TRUE(waitUntilHidden());
        ASSERT_TRUE(stillRunning());
        ASSERT_TRUE(showFromTray());
    }
    // The line count is taken after the rounds, so this watches only the half second from here on.
    // Reloads during the rounds show in the request counts below, which are totals for the whole
    // test.
    EXPECT_TRUE(pelorin->logStaysWithout(PageLoadStarted, std::chrono::milliseconds(500),
                                         pelorin->logLines(PageLoadStarted).size()));
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1) << "the pages keep their content";
    EXPECT_EQ(server.countRequests(PortalHost, calendarTarget), 1);
}

TEST_F(Tray, ChoosingTheCalendarWhileHiddenShowsItLoadedOnce) {
    hideWithAltF4();
    waitUntilServerIsQuiet();
    ASSERT_TRUE(tray.chooseFromMenu(Calendar, shotPath("menu.png")));
    EXPECT_TRUE(waitUntilShownInFront());
    ASSERT_TRUE(server.waitForRequest(PortalHost, calendarTarget, std::chrono::seconds(30)));
    // waitForRequest() is met by the first request; a second could still be on its way, so the
    // count is read once the server is quiet.
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(PortalHost, calendarTarget), 1);
}

TEST_F(Tray, VisitingTheHomePageWhileHiddenAsksTheDesktopAndStaysHidden) {
    hideWithAltF4();
    ASSERT_TRUE(tray.chooseFromMenu(VisitHomePage));
    ASSERT_TRUE(eventually([&] { return !home.recordedXdgOpenCalls().isEmpty(); },
                           std::chrono::seconds(10)));
    // The whole list is compared, so a second call fails as well as a wrong address.
    EXPECT_EQ(home.recordedXdgOpenCalls(), QStringList{QString::fromUtf8(HomePageAddress)});
    EXPECT_TRUE(pelorin->logStaysWithout(ShownFromTray, std::chrono::milliseconds(800)));
    EXPECT_FALSE(x11.isViewable(window));
    EXPECT_TRUE(stillRunning());
}

TEST_F(Tray, ExitWhileHiddenEndsWithZeroNeverShowingTheWindowAndTakesTheIcon) {
    hideWithAltF4();
    ASSERT_TRUE(tray.chooseFromMenu(Exit));
    // The window is looked at on each poll until the process has ended. What waitUntil() returns
    // is not used, as waitForExit() below decides whether the program ended and gives its code.
    bool everShown = false;
    x11.waitUntil(
        [&] {
            everShown = everShown || x11.isViewable(window);
            return !stillRunning();
        },
        std::chrono::seconds(30));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_FALSE(everShown);
    EXPECT_TRUE(tray.waitUntilIconGone());
    // Qt WebEngine prints these words when a profile is released while one of its pages still
    // exists.
    EXPECT_FALSE(pelorin->stderrText().contains("still not deleted"))
        << "pages went before the profile";
}

TEST_F(Tray, TheIconComesBackEachTimeTheTrayIsStoppedOrKilledAndRestarted) {
    // Five times each: a panel closed and a panel that crashed.
    for (int round = 0; round < 10; ++round) {
        // Even rounds use SIGTERM and odd ones SIGKILL, all against the same running program.
        const int signal = round % 2 ? SIGKILL : SIGTERM;
        SCOPED_TRACE(signal);
        SCOPED_TRACE(round);
        ASSERT_TRUE(tray.stopTray(signal));
        ASSERT_TRUE(stillRunning());
        ASSERT_TRUE(tray.startTray());
        ASSERT_TRUE(tray.waitForIcon());
        EXPECT_GE(tray.iconColourCount(shotPath("tray-" + std::to_string(round) + ".png")), 3);

        // Shows that the new icon takes clicks and is not just painted, and leaves the window on
        // show for the next round.
        hideWithAltF4();
        ASSERT_TRUE(showFromTray());
    }
}

TEST_F(Tray, AWindowHiddenWhenTheTrayGoesComesBackAndHidesAgainOnceATrayReturns) {
    // A panel closed, and a panel that crashed.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        hideWithAltF4();
        ASSERT_TRUE(tray.stopTray(signal));
        EXPECT_TRUE(eventually(
            [&] {
                // In ICCCM's WM_STATE 1 is normal and 3 iconic; a withdrawn window has 0 or no
                // property. The 99 in the message is none of these and stands for no value.
                const auto state = x11.wmState(window);
                return state && (*state == 1 || *state == 3) && isListed();
            },
            std::chrono::seconds(5)))
            << "in the task list again, normal or iconic; WM_STATE "
            << x11.wmState(window).value_or(99);
        ASSERT_TRUE(stillRunning());

        ASSERT_TRUE(tray.startTray());
        ASSERT_TRUE(tray.waitForIcon()) << "the icon docks in the new tray";
        ASSERT_TRUE(showFromTray());
        EXPECT_TRUE(hideToTray()) << "closing hides to the tray again";
        ASSERT_TRUE(showFromTray());
    }
}

// Pages told apart by their colour, for the window made again after the first was destroyed.
class TrayWithColouredPages : public TraySession {
protected:
    void prepareStart() override { serveColouredPages(server); }

    // xdotool windowclose: XDestroyWindow on the program's window, as another program may do.
    bool destroyFromOutside() {
        // On success window still holds the destroyed id; it has to be replaced before a helper
        // that reads it is used.
        return QProcess::execute("xdotool", {"windowclose", QString::number(window)}) == 0 &&
               x11.waitUntil([&] { return !mainWindow() || *mainWindow() != window; },
                             std::chrono::seconds(10));
    }

    // The window made again, on show with the page of colour in front; window becomes it.
    testing::AssertionResult madeAgainShowing(std::uint32_t colour) {
        const auto shown = waitForMainWindowShown();
        if (!shown)
            return testing::AssertionFailure() << "no window came back";
        // Stored first, because waitUntilShownInFront() and pageColour() below look at window.
        window = *shown;
        if (const auto front = waitUntilShownInFront(); !front)
            return front;
        if (!x11.waitUntil([&] { return pageColour(x11, window) == colour; },
                           std::chrono::seconds(20)))
            return testing::AssertionFailure() << "another page is on show";
        return testing::AssertionSuccess();
    }
};

TEST_F(TrayWithColouredPages, AWindowDestroyedFromOutsideComesBackFromTheTrayOnItsPage) {
    const auto& mail = colouredPages[0];
    const auto& calendar = colouredPages[1];
    ASSERT_TRUE(tray.chooseFromMenu(Calendar));
    ASSERT_TRUE(server.waitForRequest(PortalHost, calendarTarget, std::chrono::seconds(30)));
    // The request alone does not show which page is in front, and that is the page the window must
    // come back on.
    ASSERT_TRUE(eventually([&] { return pageColour(x11, window) == calendar.colour; },
                           std::chrono::seconds(20)));

    ASSERT_TRUE(destroyFromOutside());
    EXPECT_TRUE(stillRunning());
    // Hidden, as a window closed into the tray, where the single-instance guard finds it.
    EXPECT_TRUE(eventually([&] { return mainWindow().has_value(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(tray.doubleClickIcon());
    EXPECT_TRUE(madeAgainShowing(calendar.colour)) << "by a double click";

    ASSERT_TRUE(destroyFromOutside());
    // The calendar was on show when the window was destroyed, so the mail page's colour proves
    // that the menu's choice was followed.
    ASSERT_TRUE(tray.chooseFromMenu(Mail));
    EXPECT_TRUE(madeAgainShowing(mail.colour)) << "from the menu";

    // And it hides and comes back as before.
    hideWithAltF4();
    EXPECT_TRUE(showFromTray());
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1) << "the pages keep their content";
    EXPECT_EQ(server.countRequests(PortalHost, calendarTarget), 1);
}

TEST_F(TrayWithColouredPages, AWindowDestroyedFromOutsideComesBackWhenTheTrayGoes) {
    ASSERT_TRUE(destroyFromOutside());
    // destroyFromOutside() is also content with no main window at all, so the new one is waited
    // for before its id is read.
    ASSERT_TRUE(eventually([&] { return mainWindow().has_value(); }, std::chrono::seconds(10)));
    window = *mainWindow();
    ASSERT_TRUE(tray.stopTray());
    EXPECT_TRUE(eventually(
        [&] {
            const auto state = x11.wmState(window);
            return state && (*state == 1 || *state == 3) && isListed();
        },
        std::chrono::seconds(5)))
        << "in the task list again, normal or iconic, as a window hidden in the tray";
    EXPECT_TRUE(stillRunning());
}
