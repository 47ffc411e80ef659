/*
 * Takes the program through one round, loading the mail page, hiding the window and bringing it
 * back from the tray, once with its log asked for and once without. Asked, every line of a table
 * must turn up and the page load lines must hold no question mark; not asked, no line of the
 * program's may appear.
 */
#include "e2e_session.h"
#include "service_hosts.h"
#include "start_targets.h"
#include "tray_desktop.h"

#include <string>

// The program's own log, for a user reporting a problem and for the tests that wait on it: off
// unless asked for; asked for, a line for each thing it did, with no address's query in it.
class ProgramLog : public E2eSession, public testing::WithParamInterface<bool> {
protected:
    // googletest runs this after a failed ASSERT as well, so the desktop's tray is restored then
    // too.
    void TearDown() override { EXPECT_TRUE(tray.restoreDesktopTray()); }

    TrayDesktop tray{x11};
};

TEST_P(ProgramLog, SaysWhatTheProgramDidOnlyWhenAskedAndKeepsQueriesOut) {
    const bool asked = GetParam();
    PelorinProcess pelorin(PELORIN_BINARY, home, server);
    if (asked)
        pelorin.logWhatItDoes();
    ASSERT_TRUE(pelorin.start());
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_TRUE(tray.waitForIcon());
    // This address has a query, which gives the check for question marks below something to find
    // if the log kept it.
    ASSERT_TRUE(server.waitForRequest(MailHost, "/mail?hl=zh-CN", std::chrono::seconds(30)));
    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    // Without this wait the window might still be up at the double click, and the next wait would
    // pass at once.
    ASSERT_TRUE(eventually([&] { return !x11.isViewable(*window); }, std::chrono::seconds(10)));
    ASSERT_TRUE(tray.doubleClickIcon());
    ASSERT_TRUE(eventually([&] { return x11.isViewable(*window); }, std::chrono::seconds(10)));

    const std::string mailStart = "http://" + std::string(MailHost) + "/mail";
    struct Line {
        const char* category;
        std::string text;
    };
    const Line lines[] = {
        {"pelorin.profile", "stored in "},
        {"pelorin.page", "load started: " + mailStart},
        {"pelorin.page", "load finished: " + mailStart},
        {"pelorin.tray", "hidden to the tray"},
        {"pelorin.tray", "shown from the tray"},
        {"pelorin.tray", "icon activated: double click"},
        {"pelorin.page", "tab shown: tsGMail"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        const QByteArray said = QByteArray(line.category) + ": " + line.text.c_str();
        if (asked) {
            EXPECT_TRUE(pelorin.logs(said, std::chrono::seconds(10)));
        }
    }
    if (asked) {
        for (const QByteArray& line : pelorin.logLines("pelorin.page: load")) {
            EXPECT_FALSE(line.contains('?'))
                << "an address's query in the log: " << line.toStdString();
        }
    } else {
        EXPECT_TRUE(pelorin.logLines("pelorin.").isEmpty()) << pelorin.stderrText().toStdString();
    }
}

// With the prefix left empty, the names end in /Asked and /NotAsked and have no suite prefix in
// front.
INSTANTIATE_TEST_SUITE_P(, ProgramLog, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Asked" : "NotAsked";
                         });
