#include "coloured_pages.h"
#include "e2e_session.h"
#include "fake_notification_server.h"
#include "fake_tls_server.h"
#include "private_session_bus.h"
#include "tray_session.h"

#include <QFileInfo>
#include <QJsonArray>
#include <functional>
#include <iostream>

namespace {
const std::string portalHost = PortalHost;
const std::string mailHost = MailHost;

// A 4 × 4 red picture.
const char iconAddress[] =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAAEAQMAAACTPww9AAAAA1BMVEXgICCgcukQAAAAC0lE"
    "QVQI12NggAAAAAgAAS8g3TEAAAAASUVORK5CYII=";

// The calendar, on its encrypted address as a real one is: once its server says "yes" it
// reminds of a meeting, updates the reminder under the same tag, and shows one that it takes
// back itself. A click on the update reports the page's own address in a notification of its
// own.
std::string remindingCalendar() {
    return colouredHtml(colouredPages[CalendarTab].colour, std::string(R"(
let reminded = false;
function remind() {
  reminded = true;
  new Notification('会议提醒', {body: '<b>10:00</b> 周会 & 午餐', tag: 'meeting', icon: ')") +
                                                               iconAddress + R"('});
  setTimeout(function() {
    const update = new Notification('会议提醒（更新）', {body: '10:30 周会', tag: 'meeting'});
    update.onclick = function() { new Notification('clicked', {body: location.href}); };
    const passing = new Notification('临时', {body: '马上收回', tag: 'passing'});
    setTimeout(function() { passing.close(); }, 1500);
  }, 500);
}
// On a busy machine two questions may be out at once: the answer after the first "yes" is late.
setInterval(function() {
  if (!reminded)
    fetch('/go').then(r => r.text()).then(t => { if (t.trim() === 'yes' && !reminded) remind(); });
}, 300);
)");
}
} // namespace

// A page's notifications on the desktop's notification service: the tests' own on a bus of
// the test's own, reached by the built program.
class DesktopNotifications : public E2eSession {
protected:
    void SetUp() override {
        E2eSession::SetUp();
        ASSERT_TRUE(bus.isRunning());
        serveColouredPages(server);
        // The calendar's start address sends it on to its encrypted one.
        server.setPage(
            portalHost, "/calendar/render",
            colouredHtml(colouredPages[CalendarTab].colour,
                         "location.replace('https://" + portalHost + "/calendar/secure');"));
        tls.setPage("/calendar/secure", remindingCalendar());
        tls.setPage("/go", "not yet");
    }

    QString supportProgram(const QString& name) const {
        return QFileInfo(PELORIN_BINARY).absolutePath() + "/../tests/support/" + name;
    }

    // The program on the private bus, the portal host's encrypted pages on the TLS server.
    void start() {
        pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        pelorin->logWhatItDoes();
        QProcessEnvironment& environment = pelorin->environment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert(
            "QTWEBENGINE_CHROMIUM_FLAGS",
            QString::fromStdString(
                "--host-resolver-rules=\"MAP " + portalHost +
                ":443 127.0.0.1:" + std::to_string(tls.port()) + ",MAP " + mailHost +
                ":443 127.0.0.1:" + std::to_string(tls.port()) + "," + server.hostResolverRules() +
                "\" --disable-gpu --ignore-certificate-errors-spki-list=" + tls.publicKeyHash()));
        ASSERT_TRUE(pelorin->start());
        const auto shown = waitForMainWindowShown();
        ASSERT_TRUE(shown) << pelorin->stderrText().toStdString();
        window = *shown;
        ASSERT_TRUE(
            waitForPageColour(x11, window, colouredPages[0].colour, std::chrono::seconds(30)));
    }

    // The calendar opened once, then the mail shown again and the window closed to the tray.
    void openCalendarAndHide() {
        ASSERT_TRUE(showTab(x11, window, CalendarTab));
        // On its encrypted address, polling its server.
        ASSERT_TRUE(pelorin->logs(QByteArray("pelorin.page: load finished: https://") +
                                      portalHost.c_str() + "/calendar/secure",
                                  std::chrono::seconds(30)));
        ASSERT_TRUE(showTab(x11, window, 0));
        ASSERT_TRUE(x11.keyToWindow(window, "alt+F4"));
        ASSERT_TRUE(eventually([&] { return !x11.isViewable(window); }, std::chrono::seconds(10)));
    }

    testing::AssertionResult backOnTheCalendar() {
        if (!x11.waitUntil([&] { return x11.isViewable(window); }, std::chrono::seconds(10)))
            return testing::AssertionFailure() << "the window stayed in the tray";
        if (!waitForPageColour(x11, window, colouredPages[CalendarTab].colour))
            return testing::AssertionFailure()
                   << "on another page: colour " << std::hex << pageColour(x11, window).value_or(0);
        return testing::AssertionSuccess();
    }

    // A window of that class on screen that the test is looking for.
    std::optional<xcb_window_t> waitForShownWindow(const std::string& wmClass,
                                                   const std::function<bool(xcb_window_t)>& which) {
        std::optional<xcb_window_t> found;
        x11.waitUntil(
            [&] {
                for (const xcb_window_t candidate : x11.findWindowsByClass(wmClass)) {
                    if (x11.isViewable(candidate) && which(candidate))
                        found = candidate;
                }
                return found.has_value();
            },
            std::chrono::seconds(30));
        return found;
    }

    // The screen as it is now, for a person to look at.
    void keepScreenshot(const std::string& name) {
        const std::string shot =
            (screenshotDirectory() + "/" + QString::fromStdString(name) + ".png").toStdString();
        x11.screenshot(shot);
        std::cout << name << ": " << shot << "\n";
    }

    PrivateSessionBus bus;
    FakeTlsServer tls{portalHost};
    std::unique_ptr<PelorinProcess> pelorin;
    xcb_window_t window = XCB_WINDOW_NONE;
};

TEST_F(DesktopNotifications,
       AReminderReachesTheServiceItsUpdateTakesItsPlaceAndItsClickShowsTheCalendar) {
    FakeNotificationServer notifications(supportProgram("fake-notification-server"), bus);
    ASSERT_TRUE(notifications.isReady());
    start();
    openCalendarAndHide();
    tls.setPage("/go", "yes");

    const auto first = notifications.nextCall("Notify", std::chrono::seconds(30));
    ASSERT_TRUE(first) << pelorin->stderrText().toStdString();
    EXPECT_EQ(first->value("app").toString(), "Pelorin");
    EXPECT_EQ(first->value("replaces").toInteger(), 0);
    EXPECT_EQ(first->value("summary").toString(), "会议提醒");
    EXPECT_EQ(first->value("body").toString(), "&lt;b&gt;10:00&lt;/b&gt; 周会 &amp; 午餐")
        << "a service that reads markup is sent the page's text, not markup of the page's";
    EXPECT_TRUE(first->value("actions").toArray().contains("default"));
    EXPECT_EQ(first->value("image").toString(), "4x4");

    const auto update = notifications.nextCall("Notify", std::chrono::seconds(10));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->value("summary").toString(), "会议提醒（更新）");
    EXPECT_EQ(update->value("body").toString(), "10:30 周会");
    EXPECT_EQ(update->value("replaces").toInteger(), first->value("id").toInteger())
        << "the same tag takes the earlier one's place";
    EXPECT_FALSE(update->value("hints").toArray().contains("image-data"));

    const auto passing = notifications.nextCall("Notify", std::chrono::seconds(10));
    ASSERT_TRUE(passing);
    EXPECT_EQ(passing->value("replaces").toInteger(), 0) << "another tag, another notification";
    const auto closed = notifications.nextCall("CloseNotification", std::chrono::seconds(10));
    ASSERT_TRUE(closed) << "the page took it back";
    EXPECT_EQ(closed->value("id").toInteger(), passing->value("id").toInteger());
    EXPECT_FALSE(x11.isViewable(window)) << "notifications leave the window in the tray";

    ASSERT_TRUE(notifications.click(update->value("id").toInteger()));
    EXPECT_TRUE(backOnTheCalendar());
    const auto clicked = notifications.nextCall("Notify", std::chrono::seconds(10));
    ASSERT_TRUE(clicked) << "the page's click handler ran";
    EXPECT_EQ(clicked->value("summary").toString(), "clicked");
    EXPECT_EQ(clicked->value("body").toString().toStdString(),
              "https://" + portalHost + "/calendar/secure");
}

TEST_F(DesktopNotifications,
       WithNoServiceOnTheBusTheTrayShowsTheReminderAndItsClickShowsTheCalendar) {
    start();
    openCalendarAndHide();
    const auto icon = x11.trayIconGeometry();
    ASSERT_TRUE(icon);
    tls.setPage("/go", "yes");

    // The tray's message: a window of the program's own that is neither the main window nor
    // the icon.
    const auto message = waitForShownWindow("Pelorin", [&](xcb_window_t candidate) {
        const auto place = x11.geometry(candidate);
        return candidate != window && place && !(place->x == icon->x && place->y == icon->y);
    });
    ASSERT_TRUE(message) << pelorin->stderrText().toStdString();
    keepScreenshot("tray-message");
    EXPECT_FALSE(x11.isViewable(window));

    const auto place = x11.geometry(*message);
    ASSERT_TRUE(place);
    ASSERT_TRUE(x11.click(place->x + place->width / 2, place->y + place->height / 2));
    EXPECT_TRUE(backOnTheCalendar());
}

// Debian's own notification service in the tests' one's place, as a desktop without a panel of
// its own runs it.
TEST_F(DesktopNotifications, DebiansDunstShowsTheReminderAndItsActionClickShowsTheCalendar) {
    QProcess dunst;
    dunst.setProcessEnvironment(bus.environment());
    dunst.start("dunst", {});
    ASSERT_TRUE(dunst.waitForStarted()) << "dunst is a test package";
    ASSERT_TRUE(eventually([&] { return bus.hasOwner("org.freedesktop.Notifications"); },
                           std::chrono::seconds(10)))
        << dunst.readAllStandardError().toStdString();
    start();
    openCalendarAndHide();
    tls.setPage("/go", "yes");

    const auto shown = waitForShownWindow("Dunst", [](xcb_window_t) { return true; });
    ASSERT_TRUE(shown) << dunst.readAllStandardError().toStdString();
    keepScreenshot("dunst-first");
    // The update has come, the passing one has come and gone.
    ASSERT_TRUE(pelorin->waitForLog("pelorin.notifications: sent", std::chrono::seconds(10), 2))
        << pelorin->stderrText().toStdString();
    ASSERT_TRUE(pelorin->waitForLog("pelorin.notifications: closed", std::chrono::seconds(10)))
        << pelorin->stderrText().toStdString();
    keepScreenshot("dunst");
    EXPECT_FALSE(x11.isViewable(window));

    // dunst runs a notification's action on the middle button.
    const auto place = x11.geometry(*shown);
    ASSERT_TRUE(place);
    ASSERT_TRUE(x11.click(place->x + place->width / 2, place->y + 10, 2));
    EXPECT_TRUE(backOnTheCalendar());
    dunst.terminate();
    dunst.waitForFinished(5000);
}

// The mail page, on its encrypted address, floods the desktop once its server says so: sixty in
// a loop, and a new one whenever one of them closes. The calendar's reminder came before.
TEST_F(DesktopNotifications, AFloodingPageIsHeardUpToItsAllowanceAndTakesOffOnlyItsOwnOldest) {
    server.setPage(mailHost, "/mail",
                   colouredHtml(colouredPages[0].colour,
                                "location.replace('https://" + mailHost + "/mail/secure');"));
    tls.setPage("/mail/secure", colouredHtml(colouredPages[0].colour, R"(
let flooded = false;
function flood(i) {
  new Notification('第 ' + i + ' 条', {tag: 'flood' + i}).onclose = function() { flood(i + 100); };
}
setInterval(function() {
  if (!flooded)
    fetch('/flood').then(r => r.text()).then(t => {
      if (t.trim() !== 'yes') return;
      flooded = true;
      for (let i = 1; i <= 60; ++i) flood(i);
    });
}, 300);)"));
    tls.setPage("/flood", "not yet");
    FakeNotificationServer notifications(supportProgram("fake-notification-server"), bus);
    ASSERT_TRUE(notifications.isReady());
    start();
    openCalendarAndHide();
    tls.setPage("/go", "yes");
    const auto reminder = notifications.nextCall("Notify", std::chrono::seconds(30));
    ASSERT_TRUE(reminder);
    ASSERT_EQ(reminder->value("summary").toString(), "会议提醒");
    // The reminder's update and the passing one, and the passing one taken back.
    for (const char* method : {"Notify", "Notify", "CloseNotification"})
        ASSERT_TRUE(notifications.nextCall(method, std::chrono::seconds(10))) << method;
    tls.setPage("/flood", "yes");

    // Until the desktop hears no more; a page that goes on for ever is cut short.
    std::vector<qint64> ids;
    while (ids.size() < 200) {
        const auto call = notifications.nextCall("Notify", ids.empty() ? std::chrono::seconds(30)
                                                                       : std::chrono::seconds(4));
        if (!call)
            break;
        if (ids.size() < 30) {
            EXPECT_EQ(call->value("summary").toString(),
                      QStringLiteral("第 %1 条").arg(ids.size() + 1));
        }
        ids.push_back(call->value("id").toInteger());
    }
    EXPECT_GE(ids.size(), 30u);
    // One more per two seconds of the flood; the loop makes it last well under that.
    EXPECT_LE(ids.size(), 32u) << "the page was heard past its allowance";
    // Twenty of the page's stay; its oldest are taken off the desktop, oldest first, and the
    // calendar's reminder stays.
    std::vector<qint64> closed;
    while (const auto call = notifications.nextCall("CloseNotification", std::chrono::seconds(3)))
        closed.push_back(call->value("id").toInteger());
    ASSERT_EQ(closed.size(), ids.size() - std::min<size_t>(ids.size(), 20));
    for (size_t i = 0; i < closed.size(); ++i)
        EXPECT_EQ(closed[i], ids[i]) << i;
    EXPECT_TRUE(pelorin->isRunning());

    ASSERT_TRUE(notifications.click(reminder->value("id").toInteger()));
    EXPECT_TRUE(backOnTheCalendar()) << "the calendar's reminder still answers its click";
}

// Two mails come in at once, each with a notification of its own and no tag: both stay on the
// desktop, each with the program's icon and desktop entry, and the first still answers its click.
TEST_F(DesktopNotifications, TwoUntaggedNotificationsBothStayAndCarryTheProgramsIconAndEntry) {
    tls.setPage("/calendar/secure", colouredHtml(colouredPages[CalendarTab].colour, R"(
let sent = false;
setInterval(function() {
  if (!sent)
    fetch('/go').then(r => r.text()).then(t => {
      if (t.trim() !== 'yes' || sent) return;
      sent = true;
      new Notification('新邮件', {body: '第一封'});
      new Notification('新邮件', {body: '第二封'});
    });
}, 300);)"));
    FakeNotificationServer notifications(supportProgram("fake-notification-server"), bus);
    ASSERT_TRUE(notifications.isReady());
    start();
    openCalendarAndHide();
    tls.setPage("/go", "yes");

    const auto first = notifications.nextCall("Notify", std::chrono::seconds(30));
    ASSERT_TRUE(first) << pelorin->stderrText().toStdString();
    EXPECT_EQ(first->value("body").toString(), "第一封");
    EXPECT_EQ(first->value("icon").toString(), "pelorin");
    EXPECT_EQ(first->value("desktopEntry").toString(), "io.sourceforge.pelorin");
    const auto second = notifications.nextCall("Notify", std::chrono::seconds(10));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->value("body").toString(), "第二封");
    EXPECT_EQ(second->value("replaces").toInteger(), 0) << "no tag, no earlier one to replace";
    EXPECT_NE(second->value("id").toInteger(), first->value("id").toInteger());
    EXPECT_EQ(second->value("desktopEntry").toString(), "io.sourceforge.pelorin");

    ASSERT_TRUE(notifications.click(first->value("id").toInteger()));
    EXPECT_TRUE(backOnTheCalendar()) << "the first is still the program's";
}

// A page's megabytes of title and text reach the desktop cut to what a person reads.
TEST_F(DesktopNotifications, AHugeTitleAndTextAreCutToASaneLength) {
    tls.setPage("/calendar/secure", colouredHtml(colouredPages[CalendarTab].colour, R"(
let sent = false;
setInterval(function() {
  if (!sent)
    fetch('/go').then(r => r.text()).then(t => {
      if (t.trim() !== 'yes') return;
      sent = true;
      new Notification('题'.repeat(2000000), {body: '文'.repeat(5000000)});
    });
}, 300);)"));
    FakeNotificationServer notifications(supportProgram("fake-notification-server"), bus);
    ASSERT_TRUE(notifications.isReady());
    start();
    openCalendarAndHide();
    tls.setPage("/go", "yes");
    const auto call = notifications.nextCall("Notify", std::chrono::seconds(60));
    ASSERT_TRUE(call) << pelorin->stderrText().toStdString();
    const QString summary = call->value("summary").toString();
    const QString body = call->value("body").toString();
    EXPECT_TRUE(summary.size() <= 300 && summary.size() >= 100) << summary.size();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("题题题")) && summary.endsWith(u'…'));
    EXPECT_TRUE(body.size() <= 3000 && body.size() >= 1000) << body.size();
    EXPECT_TRUE(body.startsWith(QStringLiteral("文文文")) && body.endsWith(u'…'));
    EXPECT_TRUE(pelorin->isRunning());
}

TEST_F(DesktopNotifications, ExitTakesThePagesNotificationsOffTheDesktopAndEndsWithZero) {
    FakeNotificationServer notifications(supportProgram("fake-notification-server"), bus);
    ASSERT_TRUE(notifications.isReady());
    start();
    openCalendarAndHide();
    tls.setPage("/go", "yes");
    ASSERT_TRUE(notifications.nextCall("Notify", std::chrono::seconds(30)));
    const auto update = notifications.nextCall("Notify", std::chrono::seconds(10));
    ASSERT_TRUE(update);

    TrayDesktop tray(x11);
    ASSERT_TRUE(tray.chooseFromMenu(Exit));
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(exitCode.has_value()) << "it ended";
    EXPECT_EQ(*exitCode, 0);
    std::vector<qint64> closed;
    while (const auto call = notifications.nextCall("CloseNotification", std::chrono::seconds(2)))
        closed.push_back(call->value("id").toInteger());
    EXPECT_NE(std::find(closed.begin(), closed.end(), update->value("id").toInteger()),
              closed.end())
        << "a notification whose page is gone would do nothing when clicked";
    EXPECT_FALSE(pelorin->stderrText().contains("still not deleted"));
}
