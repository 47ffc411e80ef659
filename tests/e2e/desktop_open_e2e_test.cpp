/*
 * Has the program open an address in two ways, from the tray menu and from a link in the mail
 * page. The recorded call must hold exactly that address, and the record of inherited descriptors
 * and signals must be empty. Both cases share one run of the program, which must still be running
 * afterwards.
 */
#include "tray_session.h"

#include <functional>

namespace {
const std::string elsewhere = "http://elsewhere.example/page";
// Matches the link's #9c9 background, which fills a block 600 pixels high to give the click a
// large target.
constexpr std::uint32_t linkColour = 0x99cc99;
} // namespace

// What a program the desktop opens for Pelorin is given of it.
class DesktopOpen : public TraySession {
protected:
    void prepareStart() override {
        server.setPage(MailHost, "/mail",
                       "<html><body style='margin:0'><a target='_blank' href='" + elsewhere +
                           "' style='display:block;width:100%;height:600px;background:#9c9'>"
                           "别处</a></body></html>");
    }
};

TEST_F(DesktopOpen, TheOpenerGetsOnlyStdinStdoutAndStderrOfTheProgramAndNoSignalHeldOrIgnored) {
    struct Case {
        const char* what;
        std::function<bool()> open;
        QString address;
    };
    const Case cases[] = {
        {"访问主页 from the tray menu", [&] { return tray.chooseFromMenu(VisitHomePage); },
         QString::fromUtf8(HomePageAddress)},
        {"a link to another site clicked in a page", [&] { return clickPageWhenDrawn(linkColour); },
         QString::fromStdString(elsewhere)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous case's call, which would otherwise end the wait below at once.
        home.clearRecordedXdgOpenCalls();
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(eventually([&] { return !home.recordedXdgOpenCalls().isEmpty(); },
                               std::chrono::seconds(10)));
        EXPECT_EQ(home.recordedXdgOpenCalls(), QStringList{c.address});
        const QStringList inherited = home.recordedXdgOpenDescriptors();
        EXPECT_TRUE(inherited.isEmpty())
            << "of Pelorin's own, the opener was left " << inherited.size()
            << " descriptors open or signals held or ignored:\n"
            << inherited.join('\n').toStdString();
    }
    EXPECT_TRUE(stillRunning());
}
