#include "fake_service_server.h"
#include "x11_driver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

httplib::Result getAs(const FakeServiceServer& server, const std::string& host,
                      const std::string& target) {
    httplib::Client client("127.0.0.1", server.port());
    return client.Get(target.c_str(), httplib::Headers{{"Host", host}});
}

// The whole answer to one GET written by hand: later cpp-httplib clients (0.41) send a query's
// %20 as +, and what the server records must be compared with what went on the wire.
std::string rawGet(int port, const std::string& host, const std::string& target) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
        if (::write(connection, request.data(), request.size()) ==
            static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(connection, buffer, sizeof buffer)) > 0)
                answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(connection);
    return answer;
}

bool contains(const std::vector<xcb_window_t>& windows, xcb_window_t window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

TEST(FakeServiceServer, RecordsHostWithoutPortAndTargetAsSent) {
    FakeServiceServer server;
    const std::string answer =
        rawGet(server.port(), "Mail.Google.com:8080", "/mail/u/0/?tab=rm%20x&a=1");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer;
    EXPECT_NE(answer.find("<title>mail.google.com /mail/u/0/</title>"), std::string::npos)
        << answer;

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].host, "mail.google.com");
    EXPECT_EQ(requests[0].target, "/mail/u/0/?tab=rm%20x&a=1");
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(server.countRequests("mail.google.com", "/mail/u/0/?tab=rm%20x&a=1"), 1);
    EXPECT_EQ(server.countRequests("mail.google.com", "/mail/u/0/"), 0);
    EXPECT_EQ(server.countRequests("www.google.com", "/mail/u/0/?tab=rm%20x&a=1"), 0);

    server.clearRequests();
    EXPECT_TRUE(server.requests().empty());
}

TEST(FakeServiceServer, ServesPagesSetPerHostAndPath) {
    FakeServiceServer server;
    server.setPage("www.google.com", "/calendar/render", "<p>by path</p>");
    server.setPage("www.google.com", "/calendar/render?mode=week", "<p>by target</p>");

    auto byPath = getAs(server, "www.google.com", "/calendar/render?mode=day");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->body, "<p>by path</p>");
    auto byTarget = getAs(server, "www.google.com", "/calendar/render?mode=week");
    ASSERT_TRUE(byTarget);
    EXPECT_EQ(byTarget->body, "<p>by target</p>");
    auto otherHost = getAs(server, "reader.example", "/calendar/render");
    ASSERT_TRUE(otherHost);
    EXPECT_NE(otherHost->body.find("reader.example /calendar/render"), std::string::npos);
}

TEST(FakeServiceServer, ServesAResponseWithItsTypeAndHeaders) {
    FakeServiceServer server;
    server.setResponse(
        "mail.google.com", "/files/report",
        {"a,b", "text/csv", {{"Content-Disposition", "attachment; filename=r.csv"}}});

    auto result = getAs(server, "mail.google.com", "/files/report");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "a,b");
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/csv");
    EXPECT_EQ(result->get_header_value("Content-Disposition"), "attachment; filename=r.csv");
    auto page = getAs(server, "mail.google.com", "/files/other");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_FALSE(page->has_header("Content-Disposition"));
}

TEST(FakeServiceServer, AnswersAndRecordsReports) {
    FakeServiceServer server;
    auto result = getAs(server, "translate.google.com", "/__report?event=keydown&key=Enter");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 204);
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(server.countRequests("translate.google.com", "/__report?event=keydown&key=Enter"), 1);
}

TEST(FakeServiceServer, WaitsForARequestFromAnotherThread) {
    FakeServiceServer server;
    EXPECT_FALSE(server.waitForRequest("mail.google.com", "/late", 50ms));
    std::thread later([&] {
        std::this_thread::sleep_for(100ms);
        getAs(server, "mail.google.com", "/late");
    });
    EXPECT_TRUE(server.waitForRequest("mail.google.com", "/late", 5s));
    later.join();
    EXPECT_EQ(server.pelorinChromiumFlags(),
              "--host-resolver-rules=\"MAP * 127.0.0.1:" + std::to_string(server.port()) +
                  "\" --disable-gpu");
}

TEST(X11Driver, FindsUnmappedWindowsByClassAnywhereInTheTree) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no DISPLAY";
    }
    X11Driver driver;
    ASSERT_TRUE(driver.isConnected());

    // Our own connection, as another program would make them: a top-level window and one
    // nested inside another, never mapped.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t topLevel = xcb_generate_id(connection);
    const xcb_window_t outer = xcb_generate_id(connection);
    const xcb_window_t nested = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, topLevel, root, 0, 0, 50, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, outer, root, 0, 0, 50, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, nested, outer, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char wmClass[] = "selftest\0Selftest\0";
    for (xcb_window_t window : {topLevel, nested}) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof wmClass - 1, wmClass);
    }
    const std::string title = "自测 Pelorin";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 5, "plain");
    xcb_intern_atom_reply_t* names[2] = {
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 12, "_NET_WM_NAME"),
                              nullptr),
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 11, "UTF8_STRING"),
                              nullptr)};
    ASSERT_TRUE(names[0] && names[1]);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, topLevel, names[0]->atom, names[1]->atom,
                        8, static_cast<uint32_t>(title.size()), title.data());
    std::free(names[0]);
    std::free(names[1]);
    // A round trip, so that the windows exist on the server before the driver looks.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto found = driver.findWindowsByClass("Selftest");
    EXPECT_TRUE(contains(found, topLevel));
    EXPECT_TRUE(contains(found, nested));
    EXPECT_FALSE(contains(found, outer));
    EXPECT_FALSE(contains(driver.findWindowsByClass("selftest"), topLevel))
        << "matched the instance part instead of the class";
    EXPECT_FALSE(driver.isViewable(topLevel));
    EXPECT_EQ(driver.title(topLevel), title);

    xcb_destroy_window(connection, topLevel);
    xcb_destroy_window(connection, outer);
    xcb_disconnect(connection);
}

// The driver beside a connection of the test's own, as another program on the display.
class X11DriverBesideAClient : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no DISPLAY";
        }
        ASSERT_TRUE(driver.isConnected());
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    void TearDown() override {
        if (connection)
            xcb_disconnect(connection); // its windows go with it
    }

    // A window of class Selftest, override redirect (as menus are) or not.
    xcb_window_t makeWindow(xcb_window_t parent, bool overrideRedirect) {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, values);
        const char wmClass[] = "selftest\0Selftest\0";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, sizeof wmClass - 1, wmClass);
        return window;
    }

    void roundTrip() {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    X11Driver driver;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

TEST_F(X11DriverBesideAClient, TakesOnlyViewableOverrideRedirectTopLevelsOfTheClassForPopups) {
    const xcb_window_t menu = makeWindow(root, true);
    makeWindow(root, true); // never mapped
    const xcb_window_t inside = makeWindow(menu, true);
    xcb_map_window(connection, menu);
    xcb_map_window(connection, inside);
    roundTrip();

    EXPECT_EQ(driver.popupWindows("Selftest"), std::vector<xcb_window_t>{menu});
    EXPECT_TRUE(driver.popupWindows("selftest").empty())
        << "matched the instance part instead of the class";
}

TEST_F(X11DriverBesideAClient, TellsAnotherClientsKeyboardGrabAndTakesNoneItself) {
    const xcb_window_t menu = makeWindow(root, true);
    xcb_map_window(connection, menu);
    roundTrip();

    EXPECT_FALSE(driver.keyboardGrabbedElsewhere());
    // The probe left the keyboard free: another client takes it.
    auto* grab =
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, menu, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
    std::free(grab);
    EXPECT_TRUE(driver.keyboardGrabbedElsewhere());
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    roundTrip();
    EXPECT_FALSE(driver.keyboardGrabbedElsewhere());
}
