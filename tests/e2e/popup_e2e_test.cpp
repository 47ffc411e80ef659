#include "tray_session.h"

#include <optional>

namespace {
const std::string signInHost = SignInHost;
const std::string popupTitle = signInHost + " - 登录";
constexpr std::uint32_t clickable = 0x99cc99;

// The program's window up with this title, if there is one.
std::optional<xcb_window_t> shownWindowTitled(X11Driver& x11, const std::string& title) {
    for (const xcb_window_t candidate : x11.findWindowsByClass("Pelorin")) {
        if (x11.title(candidate) == title && x11.isViewable(candidate))
            return candidate;
    }
    return std::nullopt;
}
} // namespace

// A sign-in popup opened from the mail page, up over the main window.
class Popup : public TraySession {
protected:
    void prepareStart() override {
        server.setPage(MailHost, "/mail",
                       "<html><head><meta charset='utf-8'></head><body style='margin:0'>"
                       "<div onclick=\"window.open('http://" +
                           signInHost +
                           "/signin', 'signin', 'width=500,height=400')\""
                           " style='width:100%;height:600px;background:#9c9'>登录</div>"
                           "</body></html>");
        server.setPage(signInHost, "/signin",
                       "<html><head><meta charset='utf-8'><title>登录</title></head>"
                       "<body style='background:#fff'><h1>请登录</h1></body></html>");
    }

    std::optional<xcb_window_t> shownPopup() { return shownWindowTitled(x11, popupTitle); }

    bool clickThePage() { return clickPageWhenDrawn(clickable); }
};

TEST_F(Popup, OpensOverTheWindowOnAClickAndTheProgramEndsCleanlyWithItOpen) {
    ASSERT_TRUE(clickThePage());
    std::optional<xcb_window_t> popup;
    ASSERT_TRUE(
        eventually([&] { return (popup = shownPopup()).has_value(); }, std::chrono::seconds(15)))
        << "a window titled " << popupTitle;
    EXPECT_TRUE(server.waitForRequest(signInHost, "/signin", std::chrono::seconds(15)));
    const auto main = x11.geometry(window);
    const auto shown = x11.geometry(*popup);
    ASSERT_TRUE(main && shown);
    EXPECT_EQ(shown->width, 500);
    EXPECT_EQ(shown->height, 400);
    const int centreX = shown->x + shown->width / 2;
    const int centreY = shown->y + shown->height / 2;
    EXPECT_TRUE(centreX > main->x && centreX < main->x + main->width && centreY > main->y &&
                centreY < main->y + main->height)
        << "over the main window";
    EXPECT_TRUE(home.recordedXdgOpenCalls().isEmpty());

    ASSERT_TRUE(tray.chooseFromMenu(Exit));
    x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(30));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    EXPECT_EQ(*exitCode, 0);
    EXPECT_FALSE(pelorin->stderrText().contains("still not deleted"))
        << "the popup's page went before the profile";
}

TEST_F(Popup, TheBrowserKeysWorkInAPopupAsInTheTabs) {
    ASSERT_TRUE(clickThePage());
    std::optional<xcb_window_t> popup;
    ASSERT_TRUE(
        eventually([&] { return (popup = shownPopup()).has_value(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(server.waitForRequest(signInHost, "/signin", std::chrono::seconds(15)));
    const auto shown = x11.geometry(*popup);
    ASSERT_TRUE(shown);
    // White until the find bar comes up at the bottom.
    const auto barShows = [&] {
        return x11.pixel(shown->x + shown->width / 2, shown->y + shown->height - 8) != 0xffffff;
    };
    ASSERT_TRUE(eventually([&] { return !barShows(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(x11.click(shown->x + 250, shown->y + 300)) << "the popup's page has the keys";
    int loads = server.countRequests(signInHost, "/signin");
    for (const char* keys : {"F5", "ctrl+r"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(x11.key(keys));
        EXPECT_TRUE(
            eventually([&] { return server.countRequests(signInHost, "/signin") == loads + 1; },
                       std::chrono::seconds(15)))
            << "the popup's page loaded again";
        loads = server.countRequests(signInHost, "/signin");
        ASSERT_TRUE(eventually([&] { return !barShows(); }, std::chrono::seconds(10)));
    }
    ASSERT_TRUE(x11.key("ctrl+f"));
    EXPECT_TRUE(eventually(barShows, std::chrono::seconds(10))) << "the popup's own find bar";
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1) << "the tab behind was left alone";
}

// A page that opens a blank popup on a click and writes a print view into it, as sites make
// their print views and compose windows.
class WrittenPopup : public TraySession {
protected:
    void prepareStart() override {
        server.setPage(MailHost, "/mail",
                       "<html><head><meta charset='utf-8'></head><body style='margin:0'>"
                       "<div onclick=\"var w = window.open('about:blank', '', "
                       "'width=450,height=500'); w.document.write('<title>打印</title>"
                       "<body style=&quot;margin:0;background:#c33&quot;><h1>打印视图</h1>');"
                       " w.document.close()\""
                       " style='width:100%;height:600px;background:#9c9'>打印</div>"
                       "</body></html>");
    }
};

TEST_F(WrittenPopup, OpensWithWhatItsOpenerWroteAndTheProgramLivesOn) {
    ASSERT_TRUE(clickPageWhenDrawn(clickable));
    const std::string title = std::string(MailHost) + " - 打印";
    std::optional<xcb_window_t> popup;
    ASSERT_TRUE(eventually([&] { return (popup = shownWindowTitled(x11, title)).has_value(); },
                           std::chrono::seconds(15)))
        << "a window titled " << title;
    const auto shown = x11.geometry(*popup);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(eventually(
        [&] { return x11.pixel(shown->x + 300, shown->y + shown->height - 40) == 0xcc3333; },
        std::chrono::seconds(15)))
        << "the popup shows what was written";
    EXPECT_TRUE(stillRunning());
    ASSERT_TRUE(tray.chooseFromMenu(Exit));
    x11.waitUntil([&] { return !stillRunning(); }, std::chrono::seconds(30));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(1));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0) << "it ended as asked, not by a fault";
}
