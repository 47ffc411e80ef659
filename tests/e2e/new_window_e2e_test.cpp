#include "e2e_session.h"
#include "service_hosts.h"
#include "tab_positions.h"

namespace {
const std::string mailHost = MailHost;
const std::string portalHost = PortalHost;
const std::string calendarStart = "http://" + portalHost + "/calendar/render";
const std::string readerTarget = "/reader/view/?tab=cy";

std::string page(const std::string& body) {
    return "<html><head><meta charset='utf-8'></head><body style='margin:0'>" + body +
           "</body></html>";
}

// A page that runs script once the window is hidden in the tray (maybe before it loaded).
std::string pageOnceHidden(const std::string& script) {
    return page("<script>function whenHidden() { " + script +
                " }"
                "if (document.hidden) whenHidden(); else"
                " document.addEventListener('visibilitychange', function() {"
                "   if (document.hidden) whenHidden(); }, {once: true});</script>");
}
} // namespace

class NewWindowEndToEnd : public E2eSession {
protected:
    void SetUp() override {
        E2eSession::SetUp();
        home.installRecordingXdgOpen();
    }

    // Starts the program with the given mail page and waits for its window.
    xcb_window_t startWithMailPage(const std::string& html) {
        server.setPage(mailHost, "/mail", html);
        pelorin = startPelorin();
        const auto window = waitForMainWindowShown();
        EXPECT_TRUE(window);
        EXPECT_TRUE(server.waitForRequest(mailHost, "/mail?hl=zh-CN", std::chrono::seconds(30)));
        return window.value_or(0);
    }

    void hide(xcb_window_t window) {
        ASSERT_TRUE(x11.keyToWindow(window, "alt+F4"));
        ASSERT_TRUE(eventually([&] { return !x11.isViewable(window); }, std::chrono::seconds(10)));
    }

    int reports(const std::string& what) {
        return server.countRequests(mailHost, "/__report?" + what);
    }

    std::unique_ptr<PelorinProcess> pelorin;
};

TEST_F(NewWindowEndToEnd, ARequestForTheCalendarWhileHiddenBringsTheWindowBackOnIt) {
    const xcb_window_t window =
        startWithMailPage(pageOnceHidden("window.open('" + calendarStart + "?eid=routed');"));
    ASSERT_NE(window, 0u);
    // The window may be back before a look at it could find it hidden: the log tells.
    ASSERT_TRUE(x11.keyToWindow(window, "alt+F4"));
    ASSERT_TRUE(pelorin->logs(HiddenToTray, std::chrono::seconds(10)));
    ASSERT_TRUE(server.waitForRequest(portalHost, "/calendar/render", std::chrono::seconds(30)));
    ASSERT_TRUE(eventually([&] { return x11.isViewable(window); }, std::chrono::seconds(10)))
        << "the routed page brings the window back from the tray";
    EXPECT_TRUE(eventually([&] { return isMaximized(window); }, std::chrono::seconds(5)));
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(portalHost, "/calendar/render"), 1);
    EXPECT_EQ(server.countRequests(portalHost, "/calendar/render?eid=routed"), 0);
    EXPECT_TRUE(home.recordedXdgOpenCalls().isEmpty());
}

TEST_F(NewWindowEndToEnd, ARequestForTheActivePagesOwnServiceLeavesTheWindowHidden) {
    const xcb_window_t window =
        startWithMailPage(pageOnceHidden("window.open('http://" + mailHost + "/mail/compose');"));
    ASSERT_NE(window, 0u);
    hide(window);
    ASSERT_TRUE(pelorin->logs((NewWindow + ("http://" + mailHost + "/mail/compose")).c_str(),
                              std::chrono::seconds(30)));
    EXPECT_TRUE(x11.syncWithWindowManager(std::chrono::seconds(10)));
    EXPECT_FALSE(x11.isViewable(window));
    EXPECT_EQ(server.countRequests(mailHost, "/mail/compose"), 0);
}

TEST_F(NewWindowEndToEnd, AClickedForeignLinkGoesToTheDefaultBrowserAScriptedOneNowhere) {
    // Not on any of the program's hosts: those open in a window of the program's own.
    const std::string elsewhere = "http://elsewhere.example/page";
    const xcb_window_t window = startWithMailPage(
        page("<a target='_blank' href='" + elsewhere +
             "' style='display:block;width:100%;height:600px;background:#9c9'>别处</a>"
             "<script>setTimeout(function(){ window.open('http://elsewhere.example/popup');"
             " fetch('/__report?scripted'); }, 1000);</script>"));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(server.waitForRequest(mailHost, "/__report?scripted", std::chrono::seconds(30)));
    ASSERT_TRUE(pelorin->logs(
        "pelorin.routing: new window http://elsewhere.example/popup dropped (no click)",
        std::chrono::seconds(10)));
    EXPECT_TRUE(home.recordedXdgOpenCalls().isEmpty()) << "a script's own request opens nothing";

    const auto client = x11.geometry(window);
    ASSERT_TRUE(client);
    ASSERT_TRUE(x11.click(client->x + 300, client->y + 200));
    ASSERT_TRUE(eventually([&] { return !home.recordedXdgOpenCalls().isEmpty(); },
                           std::chrono::seconds(10)));
    EXPECT_EQ(home.recordedXdgOpenCalls(), QStringList{QString::fromStdString(elsewhere)});
    EXPECT_EQ(server.countRequests("elsewhere.example", "/page"), 0);
    EXPECT_EQ(server.countRequests("elsewhere.example", "/popup"), 0);
}

// With no click behind them, a page's requests take the tab once per load: the first routes,
// the burst after it is refused.
TEST_F(NewWindowEndToEnd, AnUnaskedBurstRoutesItsFirstAndLeavesTheProgramResponsive) {
    const std::string burst =
        "window.open('http://" + portalHost + readerTarget +
        "');"
        "var targets = ['" +
        calendarStart + "', 'http://elsewhere.example/x', 'http://" + std::string(TaskListHost) +
        "/list', 'javascript:void(0)', 'http://" + mailHost +
        "/mail/x'];"
        "for (var i = 0; i < 1000; ++i) window.open(targets[i % 5] + '#' + i);"
        "fetch('/__report?burst-done');";
    const xcb_window_t window =
        startWithMailPage(page("<script>setTimeout(function(){" + burst + "}, 500);</script>"));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(server.waitForRequest(mailHost, "/__report?burst-done", std::chrono::seconds(150)));
    ASSERT_TRUE(server.waitForRequest(portalHost, readerTarget, std::chrono::seconds(30)))
        << "routing lands on the reader";
    ASSERT_TRUE(clickTab(x11, window, 3));
    EXPECT_TRUE(server.waitForRequest(TranslateHost, "/translate_t", std::chrono::seconds(15)))
        << "a tab switch right after the burst still works";
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(portalHost, "/calendar/render"), 0)
        << "the burst did not take the tab again";
    EXPECT_EQ(server.countRequests(portalHost, readerTarget), 1);
    EXPECT_EQ(server.countRequests("elsewhere.example", "/x"), 0);
    EXPECT_TRUE(home.recordedXdgOpenCalls().isEmpty());
    EXPECT_TRUE(pelorin->isRunning());
}
