#include "coloured_pages.h"
#include "cookie_page.h"
#include "process_tree.h"
#include "tray_session.h"

#include <csignal>

namespace {
const char inboxPath[] = "/mail/u/0/inbox";
constexpr std::uint32_t mailColour = colouredPages[0].colour;

// Script loops that never end: one never yields, one keeps every array it makes. Each says
// when it sets out; the spinning one only once its page is on the screen (two frames later),
// as a page that never drew could not be told from a tab not shown.
const char spinScript[] = "requestAnimationFrame(() => requestAnimationFrame(() =>"
                          "  fetch('/__report?spinning').finally(() => { for (;;) {} })));";
const char hoardScript[] = R"(const hoard = [];
function grow() {
  for (let i = 0; i < 20; ++i) hoard.push(new Array(100000).fill(Math.random()));
  setTimeout(grow, 0);
}
fetch('/__report?hoarding').finally(grow);)";
// A point of the page that a box over the middle of the window leaves free.
std::optional<std::uint32_t> pageCornerColour(X11Driver& x11, xcb_window_t shown) {
    const auto client = x11.geometry(shown);
    if (!client)
        return std::nullopt;
    return x11.pixel(client->x + 200, client->y + 150);
}

// The program's message boxes on screen, captioned with the program's name; the tray icon's
// window, named so too, is far smaller.
std::vector<xcb_window_t> noticeBoxes(X11Driver& x11) {
    std::vector<xcb_window_t> boxes;
    for (const xcb_window_t box : x11.findWindowsByClass("Pelorin")) {
        const auto size = x11.geometry(box);
        if (x11.title(box) == "Pelorin" && x11.isViewable(box) && size && size->width > 100)
            boxes.push_back(box);
    }
    return boxes;
}

// Waits for a message box of the program's that was not among before.
std::optional<xcb_window_t> waitForNewNoticeBox(X11Driver& x11,
                                                const std::vector<xcb_window_t>& before) {
    std::optional<xcb_window_t> found;
    x11.waitUntil(
        [&] {
            for (const xcb_window_t box : noticeBoxes(x11)) {
                if (std::find(before.begin(), before.end(), box) == before.end())
                    found = box;
            }
            return found.has_value();
        },
        std::chrono::seconds(30));
    return found;
}
} // namespace

// Pages and processes that go wrong while the program runs.
class Faults : public TraySession {
protected:
    void prepareStart() override {
        serveColouredPages(server);
        // The mail page moves on from its start address, as a web mail does to the inbox.
        server.setPage(
            MailHost, "/mail",
            colouredHtml(mailColour, std::string("location.replace('") + inboxPath + "');"));
        server.setPage(MailHost, inboxPath, colouredHtml(mailColour));
        // A runaway page reaches the script heap's limit, and loses its renderer, in seconds
        // rather than after gigabytes.
        extraChromiumFlags = "--js-flags=--max-old-space-size=256";
    }

    std::vector<pid_t> renderers() {
        return process_tree::renderers(static_cast<pid_t>(pelorin->pid()));
    }

    // SIGKILL to every renderer of the program, as the kernel's OOM killer might.
    bool killRenderers() { return killAll(&process_tree::renderers); }

    // SIGKILL to each of the processes found, waiting until they are gone.
    bool killAll(std::vector<pid_t> (*find)(pid_t root)) {
        const auto root = static_cast<pid_t>(pelorin->pid());
        const std::vector<pid_t> victims = find(root);
        for (const pid_t pid : victims)
            ::kill(pid, SIGKILL);
        return !victims.empty() &&
               x11.waitUntil(
                   [&] {
                       const auto now = find(root);
                       return std::none_of(victims.begin(), victims.end(), [&](pid_t pid) {
                           return std::find(now.begin(), now.end(), pid) != now.end();
                       });
                   },
                   std::chrono::seconds(10));
    }
};

TEST_F(Faults, ARendererKilledTenTimesComesBackWhereThePageWasWhenShownAgain) {
    ASSERT_TRUE(server.waitForRequest(MailHost, inboxPath, std::chrono::seconds(30)));
    ASSERT_TRUE(waitForPageColour(x11, window, mailColour));
    for (int round = 1; round <= 10; ++round) {
        const bool whileShown = round % 2 == 1;
        SCOPED_TRACE(whileShown ? "killed while shown" : "killed while hidden");
        SCOPED_TRACE(round);
        if (!whileShown)
            hideWithAltF4();
        ASSERT_TRUE(killRenderers());
        ASSERT_TRUE(stillRunning());
        if (whileShown)
            hideWithAltF4();
        ASSERT_TRUE(showFromTray());
        EXPECT_TRUE(
            eventually([&] { return server.countRequests(MailHost, inboxPath) == round + 1; },
                       std::chrono::seconds(15)));
        EXPECT_TRUE(waitForPageColour(x11, window, mailColour)) << "the page is painted again";
    }
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1)
        << "reloaded where it was, not restarted";
}

TEST_F(Faults, TheShownPageWhoseRendererIsKilledIsDrawnAgainAtOnceWhereItWas) {
    ASSERT_TRUE(server.waitForRequest(MailHost, inboxPath, std::chrono::seconds(30)));
    ASSERT_TRUE(waitForPageColour(x11, window, mailColour));
    ASSERT_TRUE(killRenderers());
    // No tab switch, no hide and show: the user only looks.
    EXPECT_TRUE(eventually([&] { return server.countRequests(MailHost, inboxPath) == 2; },
                           std::chrono::seconds(15)));
    EXPECT_TRUE(waitForPageColour(x11, window, mailColour));
    EXPECT_FALSE(renderers().empty());
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1) << "reloaded where it was";
}

TEST_F(Faults, ASpinningAndAnAllocatingPageLeaveTabsAndTrayMenuWorking) {
    server.setPage(PortalHost, "/reader/view/",
                   colouredHtml(colouredPages[ReaderTab].colour, spinScript));
    server.setPage(TranslateHost, "/translate_t",
                   colouredHtml(colouredPages[TranslateTab].colour, hoardScript));
    // Each set going while its tab is shown: a hidden page draws no frames to start from.
    ASSERT_TRUE(showTab(x11, window, ReaderTab));
    ASSERT_TRUE(server.waitForRequest(PortalHost, "/__report?spinning", std::chrono::seconds(30)));
    ASSERT_TRUE(showTab(x11, window, TranslateTab));
    ASSERT_TRUE(
        server.waitForRequest(TranslateHost, "/__report?hoarding", std::chrono::seconds(30)));
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        for (const Tab tab : {MailTab, CalendarTab, TaskListTab})
            ASSERT_TRUE(showTab(x11, window, tab));
        const auto shownBefore = pelorin->logLines(TabShown).size();
        ASSERT_TRUE(clickTab(x11, window, round % 2 ? ReaderTab : TranslateTab));
        ASSERT_TRUE(pelorin->logs(TabShown, std::chrono::seconds(10), shownBefore));
        hideWithAltF4();
        ASSERT_TRUE(tray.chooseFromMenu(Calendar));
        ASSERT_TRUE(waitUntilShownInFront());
        EXPECT_TRUE(waitForPageColour(x11, window, colouredPages[CalendarTab].colour));
        ASSERT_TRUE(stillRunning());
    }
}

// Faults that end with the program started again, which must keep the cookie the mail page
// set before.
class ProgramLoss : public Faults {
protected:
    void prepareStart() override {
        Faults::prepareStart();
        server.setPage(MailHost, inboxPath, colouredHtml(mailColour, cookieScript));
    }

    void SetUp() override {
        Faults::SetUp();
        ASSERT_TRUE(server.waitForRequest(MailHost, inboxPath, std::chrono::seconds(30)));
        ASSERT_TRUE(waitForPageColour(x11, window, mailColour));
        ASSERT_TRUE(
            eventually([&] { return reportedCookie(server, "none"); }, std::chrono::seconds(10)));
    }
};

// The engine's zygotes killed, as an OOM killer or a user's kill might: the engine can start no
// renderer any more, and every page not drawn yet would stay blank for good.
class EngineLoss : public ProgramLoss {
protected:
    void SetUp() override {
        ProgramLoss::SetUp();
        pid = pelorin->pid();
    }

    void killZygotes() {
        pelorin->expectWarning("pelorin: the web engine cannot start renderers");
        ASSERT_FALSE(process_tree::zygotes(static_cast<pid_t>(pid)).empty());
        ASSERT_TRUE(killAll(&process_tree::zygotes));
        ASSERT_TRUE(stillRunning());
    }

    // The program ran once more from its start, in the same process, the tab shown that was
    // shown, the user told why, the cookies kept and renderers to be had again.
    void expectStartedAfreshOn(Tab tab, int starts = 2) {
        ASSERT_TRUE(eventually([&] { return server.countRequests(MailHost, mailTarget) == starts; },
                               std::chrono::seconds(60)))
            << "the program started afresh\n"
            << pelorin->stderrText().toStdString();
        ASSERT_TRUE(stillRunning());
        EXPECT_EQ(pelorin->pid(), pid) << "whoever started it still has it";
        const auto shown = waitForMainWindowShown();
        ASSERT_TRUE(shown) << "the window is shown, as it was";
        window = *shown;
        EXPECT_TRUE(
            eventually([&] { return pageCornerColour(x11, window) == colouredPages[tab].colour; },
                       std::chrono::seconds(30)))
            << "on the page that was shown, drawn";
        EXPECT_TRUE(eventually([&] { return !noticeBoxes(x11).empty(); }, std::chrono::seconds(10)))
            << "the program says what happened";
        EXPECT_TRUE(eventually([&] { return reportedCookie(server, "kept%3Dyes"); },
                               std::chrono::seconds(30)))
            << "the cookies set before are kept";
        EXPECT_FALSE(process_tree::zygotes(static_cast<pid_t>(pid)).empty());
        EXPECT_TRUE(
            eventually([&] { return process_tree::zombies(static_cast<pid_t>(pid)).empty(); },
                       std::chrono::seconds(10)))
            << "the engine's processes from before are not left for good";
        EXPECT_TRUE(pelorin->stderrText().contains("starting afresh"));
    }

    qint64 pid = 0;
};

TEST_F(EngineLoss, APageNotDrawnYetMakesTheProgramSaySoAndStartAfreshOnThatPage) {
    ASSERT_NO_FATAL_FAILURE(killZygotes());
    // A page not drawn yet needs a renderer of its own.
    ASSERT_TRUE(clickTab(x11, window, CalendarTab));
    ASSERT_NO_FATAL_FAILURE(expectStartedAfreshOn(CalendarTab));
    EXPECT_TRUE(x11.screenshot((screenshotDirectory() + "/engine-loss.png").toStdString()));
}

TEST_F(EngineLoss, TheShownPageLosingItsRendererTooStartsTheProgramAfreshWithNoClick) {
    // Found first: with their zygote gone they are no longer known as the program's.
    const std::vector<pid_t> shownPageRenderers = process_tree::renderers(static_cast<pid_t>(pid));
    ASSERT_FALSE(shownPageRenderers.empty());
    ASSERT_NO_FATAL_FAILURE(killZygotes());
    for (const pid_t renderer : shownPageRenderers)
        ::kill(renderer, SIGKILL);
    ASSERT_NO_FATAL_FAILURE(expectStartedAfreshOn(MailTab));
}

TEST_F(EngineLoss, ASecondLossRightAfterTheRestartEndsTheProgramSayingSo) {
    ASSERT_NO_FATAL_FAILURE(killZygotes());
    ASSERT_TRUE(clickTab(x11, window, CalendarTab));
    ASSERT_NO_FATAL_FAILURE(expectStartedAfreshOn(CalendarTab));
    const std::vector<xcb_window_t> told = noticeBoxes(x11);
    ASSERT_NO_FATAL_FAILURE(killZygotes());
    ASSERT_TRUE(clickTab(x11, window, ReaderTab));
    const std::optional<xcb_window_t> ending = waitForNewNoticeBox(x11, told);
    ASSERT_TRUE(ending) << "the program says why it ends, not starting afresh in a loop";
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 2);
    ASSERT_TRUE(x11.keyToWindow(*ending, "Return"));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 1);
    EXPECT_TRUE(pelorin->stderrText().contains("even after a restart"));
}

// A copy started afresh takes over what the one before it left: the service on show, the
// window in the tray.
class StartedAfresh : public E2eSession {
protected:
    void SetUp() override {
        E2eSession::SetUp();
        serveColouredPages(server);
    }

    TrayDesktop tray{x11};
};

TEST_F(StartedAfresh, FromTheTrayItStaysThereSaysWhyAndComesBackOnThePageThatWasActive) {
    auto pelorin = startPelorin({"--restarted-on-service=2", "--restarted-hidden"});
    ASSERT_TRUE(tray.waitForIcon());
    ASSERT_TRUE(server.waitForRequest(PortalHost, "/reader/view/?tab=cy", std::chrono::seconds(30)))
        << "the reader's page loads, as it was loaded before";
    EXPECT_TRUE(eventually([&] { return !noticeBoxes(x11).empty(); }, std::chrono::seconds(10)));
    const auto hidden = mainWindow();
    EXPECT_FALSE(hidden && x11.isViewable(*hidden)) << "the window stays in the tray";

    ASSERT_TRUE(tray.doubleClickIcon());
    const auto shown = waitForMainWindowShown();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(
        eventually([&] { return pageCornerColour(x11, *shown) == colouredPages[ReaderTab].colour; },
                   std::chrono::seconds(30)));
}

TEST_F(StartedAfresh, OnAServiceThatDoesNotExistItStartsAsAlwaysOnTheMail) {
    auto pelorin = startPelorin({"--restarted-on-service=99"});
    const auto shown = waitForMainWindowShown();
    ASSERT_TRUE(shown) << pelorin->stderrText().toStdString();
    EXPECT_TRUE(eventually([&] { return pageCornerColour(x11, *shown) == mailColour; },
                           std::chrono::seconds(30)));
    EXPECT_FALSE(pelorin->waitForExit(std::chrono::milliseconds(10)).has_value());
}

// The program's own process brought down by a fault of the web engine: the launcher starts it
// again where it was, once; a second fault soon after ends it.
class EngineFault : public ProgramLoss {
protected:
    pid_t programProcess() { return process_tree::program(static_cast<pid_t>(pelorin->pid())); }

    // Sends the signal to the program's own process, not to the launcher watching it.
    void bringDown(int signal) {
        const pid_t program = programProcess();
        ASSERT_NE(program, static_cast<pid_t>(pelorin->pid())) << "the launcher watches a child";
        if (signal != SIGTERM && signal != SIGKILL)
            pelorin->expectWarning("pelorin: brought down ");
        ASSERT_EQ(::kill(program, signal), 0);
        ASSERT_TRUE(
            eventually([&] { return programProcess() != program; }, std::chrono::seconds(10)))
            << "the process ends";
    }

    // The engine writes its cookies to disk a while after a page sets them; a fault before that
    // loses them, as in any browser. Written is committed: in the database and no journal
    // left to roll it back (a fault within a commit undoes it at the next start).
    testing::AssertionResult waitUntilCookieIsOnDisk() {
        const QString cookies = home.path() + "/data/Pelorin/QtWebEngine/Pelorin/Cookies";
        return eventually(
            [&] {
                QFile file(cookies);
                return file.open(QIODevice::ReadOnly) && file.readAll().contains("kept") &&
                       QFileInfo(cookies + "-journal").size() == 0;
            },
            std::chrono::seconds(60));
    }

    int mailStarts() { return server.countRequests(MailHost, mailTarget); }
};

// Shown, or in the tray.
class EngineFaultIn : public EngineFault, public testing::WithParamInterface<bool> {};

TEST_P(EngineFaultIn, TheProgramComesBackOnItsOwnWhereItWasTellingTheUserOnce) {
    const bool inTray = GetParam();
    ASSERT_TRUE(showTab(x11, window, CalendarTab));
    if (inTray) {
        ASSERT_TRUE(hideToTray());
    }
    ASSERT_TRUE(waitUntilCookieIsOnDisk());
    ASSERT_NO_FATAL_FAILURE(bringDown(SIGSEGV));

    ASSERT_TRUE(eventually([&] { return mailStarts() == 2; }, std::chrono::seconds(10)))
        << "started again\n"
        << pelorin->stderrText().toStdString();
    ASSERT_TRUE(stillRunning());
    EXPECT_TRUE(pelorin->stderrText().contains("brought down by Segmentation fault"));
    EXPECT_TRUE(eventually([&] { return noticeBoxes(x11).size() == 1; }, std::chrono::seconds(10)))
        << "one notice says what happened, not " << noticeBoxes(x11).size() << "; "
        << x11.screenshot(shotPath("engine-fault-notice.png"));
    ASSERT_TRUE(server.waitForRequest(PortalHost, "/calendar/render", std::chrono::seconds(10)))
        << "the page that was on show loads again";
    EXPECT_TRUE(
        eventually([&] { return reportedCookie(server, "kept%3Dyes"); }, std::chrono::seconds(30)))
        << "the cookies set before are kept";
    ASSERT_TRUE(tray.waitForIcon());
    if (inTray) {
        const auto hidden = mainWindow();
        EXPECT_FALSE(hidden && x11.isViewable(*hidden)) << "still in the tray";
        ASSERT_TRUE(tray.doubleClickIcon());
    }
    // A window gets its lasting id at its first show.
    const auto shown = waitForMainWindowShown();
    ASSERT_TRUE(shown);
    window = *shown;
    ASSERT_TRUE(waitUntilShownInFront());
    EXPECT_TRUE(eventually(
        [&] { return pageCornerColour(x11, window) == colouredPages[CalendarTab].colour; },
        std::chrono::seconds(30)))
        << "on the page that was shown";
    EXPECT_TRUE(x11.screenshot(shotPath(inTray ? "engine-fault-tray.png" : "engine-fault.png")));
}

INSTANTIATE_TEST_SUITE_P(, EngineFaultIn, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& shown) {
                             return shown.param ? "InTheTray" : "Shown";
                         });

TEST_F(EngineFault, ASecondFaultWithinAMinuteEndsTheProgramWithOneMessage) {
    ASSERT_NO_FATAL_FAILURE(bringDown(SIGABRT));
    ASSERT_TRUE(eventually([&] { return mailStarts() == 2; }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitForMainWindowShown());
    const std::vector<xcb_window_t> told = noticeBoxes(x11);
    ASSERT_NO_FATAL_FAILURE(bringDown(SIGSEGV));
    const std::optional<xcb_window_t> ending = waitForNewNoticeBox(x11, told);
    ASSERT_TRUE(ending) << "the program says why it ends\n" << pelorin->stderrText().toStdString();
    EXPECT_FALSE(mainWindow() && x11.isViewable(*mainWindow())) << "not started a third time";
    ASSERT_TRUE(x11.keyToWindow(*ending, "Return"));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 1);
    EXPECT_EQ(mailStarts(), 2);
    EXPECT_TRUE(pelorin->stderrText().contains("brought down again"));
}

TEST_F(EngineFault, AStopOrAKillOfTheProgramsProcessNeverBringsItBack) {
    struct Case {
        const char* name;
        int signal;
        bool crashed; // the launcher ends by the same signal
    };
    const Case cases[] = {{"SIGTERM", SIGTERM, false}, {"SIGKILL", SIGKILL, true}};
    for (const Case& stop : cases) {
        SCOPED_TRACE(stop.name);
        const int starts = pelorin->isRunning() ? mailStarts() : mailStarts() + 1;
        if (!pelorin->isRunning()) {
            pelorin = startPelorin();
            ASSERT_TRUE(waitForMainWindowShown());
        }
        ASSERT_TRUE(eventually([&] { return mailStarts() == starts; }, std::chrono::seconds(30)));
        ASSERT_NO_FATAL_FAILURE(bringDown(stop.signal));
        const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
        ASSERT_TRUE(exitCode.has_value()) << "the launcher ends with its program";
        EXPECT_EQ(pelorin->crashed(), stop.crashed) << pelorin->endReport();
        if (!stop.crashed) {
            EXPECT_EQ(*exitCode, 0) << pelorin->endReport();
        }
        EXPECT_EQ(mailStarts(), starts) << "not started again";
        ASSERT_TRUE(
            eventually([&] { return !mainWindow().has_value(); }, std::chrono::seconds(10)));
    }
}

TEST_F(EngineFault, ASecondStartWhileTheProgramComesBackEndsSilently) {
    ASSERT_NO_FATAL_FAILURE(bringDown(SIGSEGV));
    auto second = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
    ASSERT_TRUE(second->start());
    const auto exitCode = second->waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0);
    EXPECT_TRUE(second->stderrText().isEmpty()) << second->stderrText().toStdString();
    ASSERT_TRUE(eventually([&] { return mailStarts() == 2; }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitForMainWindowShown());
    std::size_t mainWindows = 0;
    for (const xcb_window_t found : x11.findWindowsByClass("Pelorin"))
        mainWindows += x11.title(found) == MainCaption;
    EXPECT_EQ(mainWindows, 1u);
}
