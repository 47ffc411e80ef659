#include "coloured_pages.h"
#include "tray_session.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <optional>

namespace {
constexpr std::uint32_t draftColour = 0xc03030;

// The mail page as a draft that asks before it is left, telling the server of the click that
// lets it ask (the engine asks only once the user has acted on the page); with a download, the
// click starts it.
std::string draftPage(bool downloads) {
    return colouredHtml(
        draftColour, std::string("onbeforeunload = function(event) { event.preventDefault();"
                                 " event.returnValue = ''; };") +
                         "addEventListener('click', function() {"
                         "  fetch('/__report?clicked');" +
                         (downloads ? "  var a = document.createElement('a');"
                                      "  a.href = '/files/report.bin'; a.download = 'report.bin';"
                                      "  document.body.appendChild(a); a.click();"
                                    : "") +
                         "});");
}
} // namespace

// The tray menu's 退出 with something it would lose: a page's unsaved changes, a download.
class ExitQuestion : public TraySession {
protected:
    void prepareStart() override {
        server.setPage(MailHost, "/mail", draftPage(false));
        ServedResponse report;
        report.body = std::string(4 * 1024 * 1024, 'x');
        report.contentType = "application/octet-stream";
        report.headers = {{"Content-Disposition", "attachment; filename=report.bin"}};
        server.setHeldResponse(MailHost, "/files/report.bin", report);
    }

    void TearDown() override {
        server.releaseHeld();
        TraySession::TearDown();
    }

    // The program's window of that title on screen.
    std::optional<xcb_window_t> shown(const std::string& title) {
        for (const xcb_window_t candidate : x11.findWindowsByClass("Pelorin")) {
            if (x11.title(candidate) == title && x11.isViewable(candidate))
                return candidate;
        }
        return std::nullopt;
    }

    std::optional<xcb_window_t> waitForShown(const std::string& title) {
        std::optional<xcb_window_t> found;
        x11.waitUntil([&] { return (found = shown(title)).has_value(); }, std::chrono::seconds(20));
        return found;
    }

    // The engine drops a click that comes before it takes input, which the page's colour on the
    // screen does not tell: the click is made again until the page says it had one.
    testing::AssertionResult clickTheDraft() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!clickPageWhenDrawn(draftColour))
                return testing::AssertionFailure() << "the page was not drawn";
            if (server.waitForRequest(MailHost, "/__report?clicked", std::chrono::seconds(3)))
                return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the page had no click";
    }

    // A short while in which the program would have ended: nothing to wait on when it stays.
    bool stillRunningAfterAWhile() {
        x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(2));
        return stillRunning();
    }

    void expectEndedWithZero() {
        x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(30));
        const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
        ASSERT_TRUE(exitCode.has_value()) << "it ended";
        EXPECT_EQ(*exitCode, 0);
        EXPECT_TRUE(tray.waitUntilIconGone());
    }

    // The files saved in the download folder, or being saved there.
    qint64 bytesInDownloads() {
        qint64 bytes = 0;
        for (const QFileInfo& file : QDir(QDir(home.homePath()).filePath("Downloads"))
                                         .entryInfoList(QDir::Files | QDir::Hidden))
            bytes += file.size();
        return bytes;
    }
};

TEST_F(ExitQuestion, APageWithUnsavedChangesAsksStayingKeepsTheProgramAndLeavingEndsIt) {
    for (const bool inTray : {true, false}) {
        SCOPED_TRACE(inTray ? "the window in the tray" : "the window shown");
        if (inTray) {
            ASSERT_TRUE(clickTheDraft());
            hideWithAltF4();
        }
        ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu.png")));
        std::optional<xcb_window_t> question = waitForShown("来自网页的消息");
        ASSERT_TRUE(question) << "ended without asking: " << !stillRunning();
        EXPECT_TRUE(x11.isViewable(window)) << "over the window, out of the tray";
        x11.screenshot((screenshotDirectory() + "/exit-leave-question.png").toStdString());
        if (inTray) {
            ASSERT_TRUE(x11.keyToWindow(*question, "Escape")); // 留下
            EXPECT_TRUE(
                eventually([&] { return !shown("来自网页的消息"); }, std::chrono::seconds(10)));
            EXPECT_TRUE(stillRunningAfterAWhile()) << "留下 keeps the program";
            EXPECT_TRUE(x11.isViewable(window));
        } else {
            ASSERT_TRUE(x11.keyToWindow(*question, "Return")); // 离开, the default
            expectEndedWithZero();
        }
    }
}

TEST_F(ExitQuestion, AStopSignalEndsTheProgramWithoutAsking) {
    for (const bool questionUp : {false, true}) {
        SCOPED_TRACE(questionUp ? "while 退出's question is up" : "with no question up");
        if (questionUp) {
            pelorin = startPelorin();
            const auto shownAgain = waitForMainWindowShown();
            ASSERT_TRUE(shownAgain);
            window = *shownAgain;
            ASSERT_TRUE(tray.waitForIcon());
            server.clearRequests();
        }
        ASSERT_TRUE(clickTheDraft());
        if (questionUp) {
            ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu.png")));
            ASSERT_TRUE(waitForShown("来自网页的消息"));
        }
        ::kill(static_cast<pid_t>(pelorin->pid()), SIGTERM);
        // Asking would keep the program waiting for an answer nobody gives.
        expectEndedWithZero();
    }
}

// The draft's click starts a download.
class ExitQuestionWhileDownloading : public ExitQuestion {
protected:
    void prepareStart() override {
        ExitQuestion::prepareStart();
        server.setPage(MailHost, "/mail", draftPage(true));
    }
};

TEST_F(ExitQuestionWhileDownloading, ExitAsksAboutTheDownloadFirstAndContinuingKeepsIt) {
    ASSERT_TRUE(clickTheDraft());
    const std::optional<xcb_window_t> saveAs = waitForShown("另存为");
    ASSERT_TRUE(saveAs) << "the download asks where to save";
    ASSERT_TRUE(x11.keyToWindow(*saveAs, "Return"));
    ASSERT_TRUE(eventually([&] { return bytesInDownloads() > 0; }, std::chrono::seconds(20)))
        << "the download under way";

    ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu.png")));
    std::optional<xcb_window_t> question = waitForShown("下载尚未完成");
    ASSERT_TRUE(question) << "ended without asking: " << !stillRunning();
    x11.screenshot((screenshotDirectory() + "/exit-download-question.png").toStdString());
    ASSERT_TRUE(x11.keyToWindow(*question, "Escape")); // 继续下载
    EXPECT_TRUE(eventually([&] { return !shown("下载尚未完成"); }, std::chrono::seconds(10)));
    EXPECT_TRUE(stillRunningAfterAWhile()) << "继续下载 keeps the program";

    ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu-again.png")));
    question = waitForShown("下载尚未完成");
    ASSERT_TRUE(question);
    // From the default 继续下载 to 退出, and pressed.
    ASSERT_TRUE(x11.keyToWindow(*question, "Tab"));
    ASSERT_TRUE(x11.keyToWindow(*question, "space"));
    // Then the page's own question, the download's page asking too.
    question = waitForShown("来自网页的消息");
    ASSERT_TRUE(question) << "the page asks after the downloads";
    ASSERT_TRUE(x11.keyToWindow(*question, "Return"));
    expectEndedWithZero();
}

namespace {
// A calendar that reminds each time its server has a new number, telling the server first.
const std::string remindingCalendar = colouredHtml(colouredPages[CalendarTab].colour, R"(
let reminded = 0;
setInterval(function() {
  fetch('/remind').then(r => r.text()).then(t => {
    if (Number(t) <= reminded) return;
    reminded = Number(t);
    const report = new XMLHttpRequest();
    report.open('GET', '/__report?reminding=' + reminded, false);
    report.send();
    alert('会议提醒 ' + reminded);
  });
}, 300);)");
} // namespace

// A tab's page out of sight whose dialog waits until the page is shown, its script held.
class ExitQuestionWithAWaitingDialog : public ExitQuestion {
protected:
    void prepareStart() override {
        ExitQuestion::prepareStart();
        serveColouredPages(server);
        server.setPage(PortalHost, "/calendar/render", remindingCalendar);
        server.setPage(PortalHost, "/remind", "0");
    }
};

TEST_F(ExitQuestionWithAWaitingDialog, ExitEndsTheProgramWithoutWaitingForThatPage) {
    ASSERT_TRUE(showTab(x11, window, CalendarTab));
    ASSERT_TRUE(showTab(x11, window, 0));
    hideWithAltF4();
    // The first reminder comes forward; the second, within the minute, waits in the tray.
    server.setPage(PortalHost, "/remind", "1");
    const std::optional<xcb_window_t> first = waitForShown("来自网页的消息");
    ASSERT_TRUE(first);
    ASSERT_TRUE(x11.keyToWindow(*first, "Return"));
    ASSERT_TRUE(eventually([&] { return !shown("来自网页的消息"); }, std::chrono::seconds(10)));
    hideWithAltF4();
    server.setPage(PortalHost, "/remind", "2");
    ASSERT_TRUE(
        server.waitForRequest(PortalHost, "/__report?reminding=2", std::chrono::seconds(20)));
    // Nothing tells that the dialog has started to wait: a short while in which it would come.
    x11.waitUntil([&] { return shown("来自网页的消息").has_value(); }, std::chrono::seconds(1));
    ASSERT_FALSE(shown("来自网页的消息")) << "the second reminder waits";
    // The tray's message that it waits lies over the icon, where a click would show the page:
    // the menu is reached once the message is gone.
    ASSERT_TRUE(
        eventually([&] { return x11.popupWindows("Pelorin").empty(); }, std::chrono::seconds(30)));
    ASSERT_FALSE(shown("来自网页的消息")) << "still waiting";

    ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu.png")));
    expectEndedWithZero();
}
