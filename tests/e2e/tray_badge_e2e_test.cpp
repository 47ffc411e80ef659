#include "tray_session.h"

#include <iostream>

namespace {
// A web mail that asks its server for news and puts the answer in its title, as web mail does.
const char pollingMailPage[] = R"(<!doctype html><meta charset='utf-8'><title>Gmail</title>
<p>mail</p><script>
setInterval(function() {
  fetch('/news').then(r => r.text()).then(t => { document.title = t; });
}, 300);
</script>)";
} // namespace

// The count in the mail page's title on the docked icon, seen on the screen.
class TrayBadge : public TraySession {
protected:
    void prepareStart() override {
        server.setPage(MailHost, "/mail", pollingMailPage);
        setTitle("Gmail");
    }

    // The icon's pictures stay for a person to look at.
    static std::string keptPicture(const std::string& name) {
        return (screenshotDirectory() + "/tray-badge-" + QString::fromStdString(name) + ".png")
            .toStdString();
    }

    void setTitle(const std::string& title) { server.setPage(MailHost, "/news", title); }

    // The icon's pixels once they differ from before (or, with same, once they match it).
    std::string waitForIcon(const std::string& name, const std::string& before, bool same) {
        std::string now;
        x11.waitUntil(
            [&] {
                now = tray.iconPixels(shotPath(name + "-screen.png"), keptPicture(name));
                return !now.empty() && (now == before) == same;
            },
            std::chrono::seconds(20));
        return now;
    }

    // The plain icon, a count on it while the window is hidden, and the plain icon again.
    void checkBadgeWhileHidden(const std::string& size) {
        SCOPED_TRACE(size);
        const auto icon = tray.waitForIcon();
        ASSERT_TRUE(icon);
        std::cout << "icon slot " << icon->width << "x" << icon->height << " in a panel "
                  << trayHeight << " px high; pictures in " << screenshotDirectory().toStdString()
                  << "\n";
        setTitle("Gmail");
        // The icon as its slot shows it once drawn there: its picture, not an empty slot.
        std::string plain;
        ASSERT_TRUE(eventually(
            [&] {
                // Read straight off the screen: the picture is taken only once it is drawn.
                if (x11.colourCount(*icon) < 3)
                    return false;
                plain = tray.iconPixels(shotPath("plain-" + size + "-screen.png"),
                                        keptPicture("plain-" + size));
                return !plain.empty();
            },
            std::chrono::seconds(20)));
        ASSERT_TRUE(hideToTray());

        setTitle("收件箱 (3) - someone@example.com - Gmail");
        const std::string three = waitForIcon("three-" + size, plain, false);
        EXPECT_NE(three, plain) << "a count changes the icon while the window is hidden";
        setTitle("Inbox (12) - someone@example.com - Gmail");
        const std::string twelve = waitForIcon("twelve-" + size, three, false);
        EXPECT_NE(twelve, three);
        EXPECT_NE(twelve, plain);
        setTitle("收件箱 - someone@example.com - Gmail");
        EXPECT_EQ(waitForIcon("read-" + size, plain, true), plain)
            << "a title without a count gives the plain icon back";
        EXPECT_FALSE(x11.isViewable(window));
        EXPECT_EQ(x11.title(window), MainCaption) << "the caption carries no count";
    }

    int trayHeight = TrayDesktop::StandardHeight;
};

TEST_F(TrayBadge, ACountInTheMailTitleShowsOnTheIconWhileHiddenAtTwoSlotSizes) {
    checkBadgeWhileHidden("standard");
    ASSERT_TRUE(showFromTray());

    ASSERT_TRUE(tray.stopTray());
    trayHeight = 18;
    ASSERT_TRUE(tray.startTray(trayHeight));
    ASSERT_TRUE(tray.waitForIcon()) << "the icon docks in the smaller tray";
    ASSERT_TRUE(showFromTray());
    checkBadgeWhileHidden("small");
    EXPECT_TRUE(stillRunning());
}
