#include "e2e_session.h"
#include "service_hosts.h"
#include "tab_positions.h"

#include <QDir>
#include <cstdlib>

namespace {
const std::string mailHost = MailHost;

// Asks the window manager to take the maximized state off, as its restore button does.
void unmaximize(X11Driver& x11, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11.atom("_NET_WM_STATE");
    message.data.data32[0] = 0; // remove
    message.data.data32[1] = x11.atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = x11.atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1; // from an application
    xcb_send_event(x11.connection(), 0, x11.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x11.connection());
}

} // namespace

class MainWindow : public E2eSession {};

TEST_F(MainWindow, StartsMaximizedAndUnMaximizedIsTheDesignedRectangleCentred) {
    auto pelorin = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_TRUE(eventually([&] { return isMaximized(*window); }, std::chrono::seconds(5)));
    EXPECT_EQ(x11.title(*window), MainCaption);

    unmaximize(x11, *window);
    ASSERT_TRUE(eventually([&] { return !isMaximized(*window); }, std::chrono::seconds(5)));
    std::optional<X11Driver::Geometry> client;
    ASSERT_TRUE(eventually(
        [&] {
            client = x11.geometry(*window);
            return client && client->width == 688 && client->height == 453;
        },
        std::chrono::seconds(5)))
        << "client area " << (client ? client->width : -1) << "x" << (client ? client->height : -1);
    // The 696 x 480 rectangle centred on the 1280 x 800 test screen starts at (292, 160); the
    // window manager's frame around the client area takes up what lies between.
    EXPECT_GE(client->x, 292);
    EXPECT_LE(client->x, 292 + 12);
    EXPECT_GE(client->y, 160);
    EXPECT_LE(client->y, 160 + 40);
}

TEST_F(MainWindow, CtrlNNeverReachesThePageOtherKeysDo) {
    server.setPage(
        mailHost, "/mail",
        "<html><body style='margin:0;height:100%'><div style='height:600px'>keys</div><script>"
        "document.addEventListener('keydown', function(e) {"
        "  fetch('/__report?key=' + encodeURIComponent(e.key) + '&ctrl=' + (e.ctrlKey ? 1 : 0));"
        "});</script></body></html>");
    auto pelorin = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_TRUE(server.waitForRequest(mailHost, "/mail?hl=zh-CN", std::chrono::seconds(30)));
    waitUntilServerIsQuiet();
    const auto client = x11.geometry(*window);
    ASSERT_TRUE(client);
    ASSERT_TRUE(x11.click(client->x + 300, client->y + 200)) << "focus the page as a user would";
    for (const char* keys : {"ctrl+m", "Return", "ctrl+n", "ctrl+shift+n", "ctrl+alt+n", "n"})
        ASSERT_TRUE(x11.key(keys));
    ASSERT_TRUE(
        server.waitForRequest(mailHost, "/__report?key=n&ctrl=0", std::chrono::seconds(10)));
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(mailHost, "/__report?key=m&ctrl=1"), 1);
    EXPECT_EQ(server.countRequests(mailHost, "/__report?key=Enter&ctrl=0"), 1);
    for (const RecordedRequest& request : server.requests()) {
        const bool ctrlN = request.target == "/__report?key=n&ctrl=1" ||
                           request.target == "/__report?key=N&ctrl=1";
        EXPECT_FALSE(ctrlN) << request.target;
    }
    EXPECT_TRUE(pelorin->isRunning());
}

TEST_F(MainWindow, EveryPageShowsUnderItsTabScreenshots) {
    auto pelorin = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_TRUE(server.waitForRequest(mailHost, "/mail?hl=zh-CN", std::chrono::seconds(30)));
    const char* targets[] = {"/mail?hl=zh-CN", "/calendar/render", "/reader/view/?tab=cy",
                             "/translate_t", "/"};
    const std::string hosts[] = {mailHost, PortalHost, PortalHost, TranslateHost, TaskListHost};
    for (int index : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(clickTab(x11, *window, index));
        ASSERT_TRUE(server.waitForRequest(hosts[index], targets[index], std::chrono::seconds(15)));
        const std::string loaded = "pelorin.page: load finished: http://" + hosts[index];
        EXPECT_TRUE(pelorin->logs(loaded.c_str(), std::chrono::seconds(15)));
        EXPECT_TRUE(x11.syncWithWindowManager(std::chrono::seconds(10)));
        EXPECT_TRUE(x11.screenshot(
            QString("%1/page-%2.png").arg(screenshotDirectory()).arg(index).toStdString()));
    }
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(server.countRequests(hosts[index], targets[index]), 1) << "each page loaded once";
}
