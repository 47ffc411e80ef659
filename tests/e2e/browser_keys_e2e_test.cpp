/*
 * Sends key presses, clicks and wheel turns to the running program and judges the outcome mostly
 * by what the fake server receives. The served pages carry a script that turns keydowns, width
 * changes and visibility changes into requests, so a test presses a key, waits for the matching
 * request and then counts. Counts run over the server's whole request record, so an expected
 * number is a total, not the number since the last key. The find bar sends no request, so it is
 * read from a screen pixel and from the program's log.
 */
#include "tab_positions.h"
#include "tray_session.h"

#include <QFileInfo>
#include <QProcess>
#include <cstdlib>
#include <vector>

namespace {
const std::string mailHost = MailHost;
// The page's CSS background #9c9 written out in full; the pixel checks fail if one is changed
// without the other.
constexpr std::uint32_t pageColour = 0x99cc99;

// A page that tells the server what a user would see of it: each key it gets, its width in
// CSS pixels whenever that changes (a zoom), each time it is shown from history, and whether
// it is visible. A report made again goes to the server again, not to the cache that going back
// takes the page from.
std::string reportingPage(const std::string& name, const std::string& body = {}) {
    // The name goes unescaped into HTML and into script strings, so it must stay a plain word. The
    // visibility line at the end runs once per load, while pageshow also fires when history brings
    // the page back. Width starts at 0, so the first pageshow reports it.
    return "<!doctype html><html><head><meta charset='utf-8'><title>" + name +
           "</title></head><body style='margin:0;background:#9c9'>"
           "<div style='height:600px'>" +
           body +
           "</div><script>"
           "function report(what) { fetch('/__report?' + what, {cache: 'no-store'}); }"
           "document.addEventListener('keydown', e => { report('key=' + encodeURIComponent(e.key));"
           "  if (e.key == 'g') location.href = '/second'; });"
           "let width = 0;"
           "function reportWidth() { if (innerWidth != width) { width = innerWidth;"
           "  report('width=' + width); } }"
           "addEventListener('resize', reportWidth);"
           "addEventListener('pageshow', () => { report('shown=" +
           name +
           "'); reportWidth(); });"
           "document.addEventListener('visibilitychange', () => report('" +
           name +
           "=' + document.visibilityState));"
           "report('" +
           name +
           "=' + document.visibilityState);"
           "</script></body></html>";
}

// Gives the matching reports in order of arrival with the prefix cut off: for the prefix "width=",
// a request for "/__report?width=980" yields "980".
std::vector<std::string> reportsStartingWith(const FakeServiceServer& server,
                                             const std::string& host, const std::string& prefix) {
    std::vector<std::string> found;
    for (const RecordedRequest& request : server.requests()) {
        const std::string report = "/__report?" + prefix;
        if (request.host == host && request.target.starts_with(report))
            found.push_back(request.target.substr(report.size()));
    }
    return found;
}
} // namespace

// The browser keys in a service page, pressed as a user presses them.
class BrowserKeys : public TraySession {
protected:
    void prepareStart() override {
        // The find test expects three matches of "apple" in this text, so the words and that count
        // change together.
        server.setPage(mailHost, "/mail", reportingPage("mail", "apple banana apple cherry apple"));
        server.setPage(mailHost, "/second", reportingPage("second"));
        // The calendar sits on another host, which is what tells its reports from those of the
        // mail page.
        server.setPage(PortalHost, "/calendar/render", reportingPage("calendar"));
    }

    bool focusThePage() { return clickPageWhenDrawn(pageColour); }

    std::string reportsSeen() {
        std::string seen;
        for (const RecordedRequest& request : server.requests())
            seen += request.host + request.target + " ";
        return seen;
    }

    // Covers the mail page and its second page, as both are on the mail host; the calendar's
    // reports are not counted here.
    int reportCount(const std::string& report) {
        return server.countRequests(mailHost, "/__report?" + report);
    }

    // The count is a total that includes earlier reports, so waiting for a repeat means passing 2,
    // not 1.
    bool waitForReports(const std::string& report, int count) {
        return x11.waitUntil([&] { return reportCount(report) >= count; },
                             std::chrono::seconds(15));
    }

    // The find bar, under the page: something other than the page's colour at the bottom.
    bool findBarShows() {
        const auto client = x11.geometry(window);
        if (!client)
            return false;
        // Samples the middle of the window 12 pixels above its bottom edge. Anything but the page
        // colour there counts as the bar, so the page has to be drawn before this is asked.
        const auto colour =
            x11.pixel(client->x + client->width / 2, client->y + client->height - 12);
        return colour && *colour != pageColour;
    }

    std::optional<int> lastWidth() {
        const auto widths = reportsStartingWith(server, mailHost, "width=");
        if (widths.empty())
            return std::nullopt;
        return std::stoi(widths.back());
    }

    // The page's width once it has settled after a key.
    std::optional<int> widthAfter(const std::function<bool()>& press) {
        // The page reports a width only when it differs from the last, so one more entry than
        // before means the key took effect.
        const auto before = reportsStartingWith(server, mailHost, "width=").size();
        if (!press())
            return std::nullopt;
        // A timeout is not an error here: the old width is returned and the caller's comparison
        // shows that nothing changed.
        x11.waitUntil(
            [&] { return reportsStartingWith(server, mailHost, "width=").size() > before; },
            std::chrono::seconds(10));
        // One zoom may resize the page more than once, so the last width is read only after 400 ms
        // without a request.
        waitUntilServerIsQuiet(std::chrono::milliseconds(400));
        return lastWidth();
    }
};

TEST_F(BrowserKeys, EachReloadKeyAsksForThePageAgainTheBypassingOnesPastTheCache) {
    ASSERT_TRUE(focusThePage());
    waitUntilServerIsQuiet();
    struct Case {
        const char* keys;
        const char* cacheControl; // what Chromium sends for a reload and for one past the cache
    };
    const Case cases[] = {
        {"F5", "max-age=0"},
        {"ctrl+r", "max-age=0"},
        {"ctrl+F5", "no-cache"},
        {"ctrl+shift+r", "no-cache"},
    };
    // Carries the expected total through the loop: 1 before the first key, then one more after
    // each of the four reloads.
    int loads = server.countRequests(mailHost, mailTarget);
    ASSERT_EQ(loads, 1);
    for (const Case& reload : cases) {
        SCOPED_TRACE(reload.keys);
        ASSERT_TRUE(x11.key(reload.keys));
        ASSERT_TRUE(
            eventually([&] { return server.countRequests(mailHost, mailTarget) == loads + 1; },
                       std::chrono::seconds(15)))
            << "one request more for the page";
        ++loads;
        std::string sent;
        // Later requests overwrite earlier ones, which leaves the header of the newest load, the
        // one this key caused.
        for (const RecordedRequest& request : server.requests()) {
            if (request.host == mailHost && request.target == mailTarget)
                sent = request.header("cache-control");
        }
        EXPECT_EQ(sent, reload.cacheControl);
        // Each load reports itself visible once, so this total equals the number of loads. Waiting
        // for it keeps the next key from being pressed before the reloaded page's script has run.
        ASSERT_TRUE(waitForReports("mail=visible", loads));
        ASSERT_TRUE(focusThePage());
    }
    EXPECT_EQ(reportCount("key=F5"), 0) << "the page never saw the keys the program took";
    EXPECT_EQ(reportCount("key=r"), 0);
    // With Shift held the page would see a capital letter, so ctrl+shift+r needs a check of its
    // own.
    EXPECT_EQ(reportCount("key=R"), 0);
}

TEST_F(BrowserKeys, AltLeftGoesBackAndAltRightForwardOtherKeysStillReachThePage) {
    ASSERT_TRUE(focusThePage());
    // Return comes last so that its report marks the end of the batch: with it in, the zero for
    // Ctrl+N is not just a count taken too early.
    for (const char* keys : {"x", "ctrl+n", "Return"})
        ASSERT_TRUE(x11.key(keys));
    ASSERT_TRUE(waitForReports("key=Enter", 1));
    EXPECT_EQ(reportCount("key=x"), 1) << "a key the program does not take reaches the page";
    EXPECT_EQ(reportCount("key=n"), 0) << "Ctrl+N stays swallowed";

    // "g" takes the page on to a second address, as a link would.
    ASSERT_TRUE(x11.key("g"));
    ASSERT_TRUE(waitForReports("shown=second", 1));
    ASSERT_TRUE(focusThePage());
    // The first "shown=mail" came from the initial load, so going back makes it two, whether the
    // page comes from memory or is loaded again.
    ASSERT_TRUE(x11.key("alt+Left"));
    EXPECT_TRUE(waitForReports("shown=mail", 2)) << "back at the first address; " << reportsSeen();
    ASSERT_TRUE(focusThePage());
    ASSERT_TRUE(x11.key("alt+Right"));
    EXPECT_TRUE(waitForReports("shown=second", 2)) << "forward again";
    EXPECT_EQ(reportCount("key=ArrowLeft"), 0) << "the page did not get the keys the program took";
    EXPECT_EQ(reportCount("key=ArrowRight"), 0);
}

TEST_F(BrowserKeys, ZoomStepsWithTheKeysAndTheWheelAndTheServiceOpensZoomedAfterARestart) {
    ASSERT_TRUE(focusThePage());
    waitUntilServerIsQuiet();
    // The width at zoom 1, which the later widths are measured against.
    const std::optional<int> unzoomed = lastWidth();
    ASSERT_TRUE(unzoomed);
    const auto keys = [&](const char* sequence) {
        // The sequence is captured by value because the returned function runs later, when the
        // outer parameter is gone.
        return [&, sequence] { return x11.key(sequence); };
    };
    // Ctrl with the wheel turned one notch up, as a user's mouse does it.
    const auto wheelUp = [] {
        // Button 4 is the wheel turned up in X11. One command holds Ctrl, turns and releases, and
        // a failure to start it gives a non-zero result too.
        return QProcess::execute("xdotool", {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}) ==
               0;
    };
    struct Step {
        const char* what;
        std::function<bool()> press;
        double factor; // the zoom it leads to, from Chromium's steps
    };
    // The order matters, as each step starts from the zoom the one before left: 1.1, 1.25, 1.1,
    // 1.0, 1.1, 1.25.
    const Step steps[] = {
        {"ctrl+plus", keys("ctrl+plus"), 1.1},
        {"ctrl+equal", keys("ctrl+equal"), 1.25},
        {"ctrl+minus", keys("ctrl+minus"), 1.1},
        {"ctrl+0", keys("ctrl+0"), 1.0},
        {"ctrl+wheel", wheelUp, 1.1},
        {"ctrl+plus again", keys("ctrl+plus"), 1.25},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::optional<int> width = widthAfter(step.press);
        ASSERT_TRUE(width);
        // Zooming in leaves fewer CSS pixels in the same window: 1000 unzoomed becomes about 909
        // at 1.1 and 800 at 1.25. The margin of 2 absorbs rounding.
        EXPECT_NEAR(*width, *unzoomed / step.factor, 2.0);
    }
    const std::optional<int> zoomed = lastWidth();
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/config/Pelorin/zoom.conf"))
        << "kept in the program's folder under XDG_CONFIG_HOME";

    ASSERT_TRUE(tray.chooseFromMenu(Exit));
    ASSERT_TRUE(eventually([&] { return !stillRunning(); }, std::chrono::seconds(30)))
        << "退出 ended it";
    ASSERT_TRUE(tray.waitUntilIconGone());
    // Without this, the old run's reports would satisfy the wait below and its last width could
    // pass for the restarted page's.
    server.clearRequests();
    pelorin = startPelorin();
    ASSERT_TRUE(waitForMainWindowShown());
    ASSERT_TRUE(waitForReports("shown=mail", 1));
    // The page reports being shown before it reports its width, so the wait above alone could end
    // too early.
    waitUntilServerIsQuiet();
    const std::optional<int> restarted = lastWidth();
    ASSERT_TRUE(restarted);
    EXPECT_NEAR(*restarted, *zoomed, 2.0) << "the page opens at the zoom it was left at";
}

TEST_F(BrowserKeys, CtrlTwoShowsTheCalendarLoadingItOnceCtrlOneTheMailAgain) {
    ASSERT_TRUE(focusThePage());
    waitUntilServerIsQuiet();
    // The calendar must not have been loaded yet, or the single load checked at the end would say
    // nothing about the key.
    ASSERT_EQ(server.countRequests(PortalHost, "/calendar/render"), 0);
    const auto reportedByCalendar = [&](const std::string& report) {
        return server.countRequests(PortalHost, "/__report?" + report);
    };
    ASSERT_TRUE(x11.key("ctrl+2"));
    EXPECT_TRUE(eventually([&] { return reportedByCalendar("calendar=visible") == 1; },
                           std::chrono::seconds(15)))
        << "the calendar loaded and shows";
    EXPECT_TRUE(waitForReports("mail=hidden", 1)) << "the mail page went out of sight";
    ASSERT_TRUE(x11.key("ctrl+1"));
    // Two in total: one from the page's load and one from its return to view.
    EXPECT_TRUE(waitForReports("mail=visible", 2));
    ASSERT_TRUE(x11.key("ctrl+2"));
    EXPECT_TRUE(eventually([&] { return reportedByCalendar("calendar=visible") == 2; },
                           std::chrono::seconds(15)));
    // Lets a late second load arrive, so that the count of one below can be relied on.
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(PortalHost, "/calendar/render"), 1) << "loaded once";
    EXPECT_EQ(reportCount("key=1") + reportCount("key=2") + reportedByCalendar("key=1") +
                  reportedByCalendar("key=2"),
              0);
}

TEST_F(BrowserKeys, AfterAClickOnATabTheKeysActOnThePageItShowsAndOnNoHiddenOne) {
    ASSERT_TRUE(focusThePage());
    waitUntilServerIsQuiet();
    const auto calendarLoads = [&] { return server.countRequests(PortalHost, "/calendar/render"); };
    // The click leaves the keyboard with the tab strip, for its arrow keys.
    ASSERT_TRUE(clickTab(x11, window, CalendarTab));
    ASSERT_TRUE(eventually(
        [&] { return server.countRequests(PortalHost, "/__report?calendar=visible") == 1; },
        std::chrono::seconds(15)));
    waitUntilServerIsQuiet();
    ASSERT_EQ(calendarLoads(), 1);
    ASSERT_TRUE(x11.key("F5"));
    EXPECT_TRUE(eventually([&] { return calendarLoads() == 2; }, std::chrono::seconds(15)))
        << "F5 reloaded the calendar shown";
    // The calendar page has the same background as the mail page, so the same pixel check works
    // under it.
    ASSERT_TRUE(x11.key("ctrl+f"));
    EXPECT_TRUE(eventually([&] { return findBarShows(); }, std::chrono::seconds(10)))
        << "the find bar opened under the calendar";
    waitUntilServerIsQuiet();
    EXPECT_EQ(server.countRequests(mailHost, mailTarget), 1) << "the hidden mail page kept still";
}

TEST_F(BrowserKeys, CtrlFFindsWhatIsTypedEscClosesAndGivesThePageItsKeysBack) {
    ASSERT_TRUE(focusThePage());
    waitUntilServerIsQuiet();
    const auto barShows = [&] { return findBarShows(); };
    // Shows that the sampled spot has the page's colour to begin with, so a later change there
    // means the bar.
    ASSERT_FALSE(barShows());
    ASSERT_TRUE(x11.key("ctrl+f"));
    ASSERT_TRUE(eventually(barShows, std::chrono::seconds(10))) << "the bar under the page";
    for (const char* letter : {"a", "p", "p", "l", "e"})
        ASSERT_TRUE(x11.key(letter));
    ASSERT_TRUE(x11.key("Return"));
    // "apple" is on the page three times: Return goes on to the second.
    EXPECT_TRUE(pelorin->logs("pelorin.page: find: match 2 of 3", std::chrono::seconds(10)));
    EXPECT_TRUE(x11.screenshot((screenshotDirectory() + "/find-bar.png").toStdString()));

    ASSERT_TRUE(x11.key("Escape"));
    EXPECT_TRUE(eventually([&] { return !barShows(); }, std::chrono::seconds(10)));
    // A letter not typed into the find field, so its report can only come from this press.
    ASSERT_TRUE(x11.key("z"));
    EXPECT_TRUE(waitForReports("key=z", 1)) << "the page has the keys again";
    // A key the page had got before would have been reported before this one.
    EXPECT_EQ(reportCount("key=a") + reportCount("key=p") + reportCount("key=Enter"), 0)
        << "what goes into the field stays out of the page";
}
