#include "coloured_pages.h"
#include "tray_session.h"

#include <optional>

namespace {
// Alerts for as long as its alerts are answered, each one reported to the server as it comes.
// The report waits for the server's answer: the loop never lets the page's thread go, and
// Chromium 140 sends a fetch() only once it does.
const char alertLoopPage[] = R"(<!doctype html><title>mail</title><p>mail</p><script>
setTimeout(function() {
  for (let i = 1; ; ++i) {
    const report = new XMLHttpRequest();
    report.open('GET', '/__report?alert=' + i, false);
    report.send();
    alert('第 ' + i + ' 条消息');
  }
}, 0);
</script>)";
} // namespace

// A page that raises dialog after dialog does not lock the program: the tray menu stays usable.
class AlertLoop : public TraySession {
protected:
    void prepareStart() override { server.setPage(MailHost, "/mail", alertLoopPage); }

    std::optional<xcb_window_t> shownDialog() {
        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin")) {
            if (x11.title(window) == "来自网页的消息" && x11.isViewable(window))
                return window;
        }
        return std::nullopt;
    }

    bool waitForAlert(int number) {
        return server.waitForRequest(MailHost, "/__report?alert=" + std::to_string(number),
                                     std::chrono::seconds(30)) &&
               x11.waitUntil([&] { return shownDialog().has_value(); }, std::chrono::seconds(10));
    }
};

TEST_F(AlertLoop, ExitFromTheTrayMenuWhileAPageAlertsEndsTheProgramWithZero) {
    ASSERT_TRUE(waitForAlert(1));
    ASSERT_TRUE(x11.keyToWindow(*shownDialog(), "Return"));
    ASSERT_TRUE(waitForAlert(2)) << "the page goes on alerting";

    ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("menu.png")));
    x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(30));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_TRUE(tray.waitUntilIconGone());
    EXPECT_FALSE(pelorin->stderrText().contains("still not deleted"))
        << "pages went before the profile";
}

// A calendar that reminds with an alert while the window is in the tray.
class HiddenReminder : public AlertLoop {
protected:
    void prepareStart() override {
        serveColouredPages(server);
        server.setPage(PortalHost, "/calendar/render",
                       colouredHtml(colouredPages[CalendarTab].colour, R"(
let reminded = false;
setInterval(function() {
  if (!reminded)
    fetch('/remind').then(r => r.text()).then(t => {
      if (t === 'yes') { reminded = true; alert('会议提醒：10:00 周会'); }
    });
}, 300);)"));
        server.setPage(PortalHost, "/remind", "not yet");
    }

    // A point of the page area that a dialog over the middle of the window leaves free.
    std::optional<std::uint32_t> pageCornerColour() {
        const auto client = x11.geometry(window);
        if (!client)
            return std::nullopt;
        return x11.pixel(client->x + 30, client->y + 80);
    }
};

TEST_F(HiddenReminder, ComesWithTheWindowOnTheCalendarAndTheDialogInFront) {
    ASSERT_TRUE(showTab(x11, window, CalendarTab));
    ASSERT_TRUE(showTab(x11, window, 0));
    hideWithAltF4();
    server.setPage(PortalHost, "/remind", "yes");

    std::optional<xcb_window_t> dialog;
    ASSERT_TRUE(
        eventually([&] { return (dialog = shownDialog()).has_value(); }, std::chrono::seconds(30)))
        << "the reminder is seen";
    EXPECT_TRUE(x11.isViewable(window)) << "the window came back with it";
    EXPECT_TRUE(eventually([&] { return pageCornerColour() == colouredPages[CalendarTab].colour; },
                           std::chrono::seconds(10)))
        << "on the calendar's tab";
    EXPECT_TRUE(eventually([&] { return x11.activeWindow() == *dialog; }, std::chrono::seconds(10)))
        << "the dialog in front";
    x11.screenshot((screenshotDirectory() + "/hidden-reminder.png").toStdString());

    ASSERT_TRUE(x11.keyToWindow(*dialog, "Return"));
    EXPECT_TRUE(eventually([&] { return !shownDialog(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pageCornerColour(), colouredPages[CalendarTab].colour);
    EXPECT_TRUE(x11.isViewable(window));
}

// A page that calls print() twenty times with no click: one print dialog, titled with the
// site, over the window alone, and the tray menu's 退出 still ends the program.
class PrintLoop : public TraySession {
protected:
    void prepareStart() override {
        server.setPage(MailHost, "/mail", R"(<!doctype html><title>mail</title><p>mail</p><script>
for (let i = 1; i <= 20; ++i)
  setTimeout(function() { print(); fetch('/__report?printed=' + i); }, 0);
</script>)");
    }

    // The program's windows on screen but the main one and the tray icon (titled "Pelorin"):
    // print dialogs here.
    std::vector<xcb_window_t> printDialogs() {
        std::vector<xcb_window_t> shown;
        for (const xcb_window_t candidate : x11.findWindowsByClass("Pelorin")) {
            const std::string title = x11.title(candidate);
            if (candidate != window && !title.empty() && title != "Pelorin" &&
                x11.isViewable(candidate))
                shown.push_back(candidate);
        }
        return shown;
    }
};

TEST_F(PrintLoop, OnePrintDialogNamesTheSiteAndTheTrayMenuStillEndsTheProgram) {
    ASSERT_TRUE(server.waitForRequest(MailHost, "/__report?printed=20", std::chrono::seconds(30)));
    ASSERT_TRUE(eventually([&] { return !printDialogs().empty(); }, std::chrono::seconds(30)));
    // Time for the other nineteen to come up, were they to.
    x11.waitUntil([&] { return printDialogs().size() > 1; }, std::chrono::seconds(2));
    const std::vector<xcb_window_t> shown = printDialogs();
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(x11.title(shown.front()), "mail - " + std::string(MailHost) + " - 打印");
    // For a person to look at: the title's Chinese and the site.
    x11.screenshot((screenshotDirectory() + "/print-dialog.png").toStdString());

    ASSERT_TRUE(tray.chooseFromMenu(Exit, shotPath("print-menu.png")));
    x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(30));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    EXPECT_EQ(*exitCode, 0);
}
