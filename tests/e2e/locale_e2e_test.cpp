#include "e2e_session.h"

#include <QDir>
#include <cstdlib>

// The captions are Unicode throughout, so a start under the C locale, where no Chinese code
// page exists, must show the same window and menu as anywhere else.
class CLocale : public E2eSession {
protected:
    std::unique_ptr<PelorinProcess> startUnderTheCLocale() {
        auto process = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        QProcessEnvironment& environment = process->environment();
        for (const QString& name : environment.keys()) {
            if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANGUAGE"))
                environment.remove(name);
        }
        environment.insert("LANG", "C");
        environment.insert("LC_ALL", "C");
        EXPECT_TRUE(process->start());
        return process;
    }

    // Kept beside the test binary, to be looked at after the run.
    std::string screenshotPath(const QString& name) {
        QDir().mkpath(QStringLiteral("screenshots"));
        return QDir(QStringLiteral("screenshots")).absoluteFilePath(name).toStdString();
    }

    // The tray menu's popup: a viewable override-redirect window of the program's class on the
    // root. The docked icon is one too, but it lives inside the tray's panel.
    std::optional<xcb_window_t> shownPopup() {
        xcb_connection_t* connection = x11.connection();
        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin")) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
            const bool popup = attributes && tree && attributes->override_redirect &&
                               attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                               tree->parent == x11.root();
            free(attributes);
            free(tree);
            if (popup)
                return window;
        }
        return std::nullopt;
    }
};

TEST_F(CLocale, TheWindowCaptionAndTheTrayMenuShow) {
    auto pelorin = startUnderTheCLocale();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window) << pelorin->stderrText().toStdString();
    EXPECT_EQ(x11.title(*window), MainCaption);
    ASSERT_TRUE(eventually([&] { return isMaximized(*window); }, std::chrono::seconds(5)));
    waitUntilServerIsQuiet();
    EXPECT_TRUE(x11.screenshot(screenshotPath("c_locale_window.png")));

    std::optional<X11Driver::Geometry> icon;
    ASSERT_TRUE(eventually([&] { return (icon = x11.trayIconGeometry()).has_value(); },
                           std::chrono::seconds(10)))
        << "the icon docks in the tray";
    ASSERT_TRUE(x11.click(icon->x + icon->width / 2, icon->y + icon->height / 2, 3));
    std::optional<xcb_window_t> popup;
    ASSERT_TRUE(
        eventually([&] { return (popup = shownPopup()).has_value(); }, std::chrono::seconds(5)))
        << "a right click opens the tray menu";
    const auto menu = x11.geometry(*popup);
    ASSERT_TRUE(menu);
    // Ten lines, three of them separators: far taller than one line of any font.
    EXPECT_GT(menu->height, 100);
    // Text drawn in it: more than its background and one line's colour.
    EXPECT_TRUE(eventually([&] { return x11.colourCount(*menu) > 2; }, std::chrono::seconds(5)))
        << "the menu is drawn";
    EXPECT_TRUE(x11.screenshot(screenshotPath("c_locale_tray_menu.png")));
    x11.key("Escape");
    EXPECT_TRUE(eventually([&] { return !shownPopup(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(pelorin->isRunning());
}
