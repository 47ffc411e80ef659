#include "components/form_window.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "program_log_capture.h"
#include "service_hosts.h"
#include "tabs/tab_strip.h"

#include <QApplication>
#include <QTest>
#include <algorithm>

namespace {
const std::string mailHost = MailHost;
const std::string portalHost = PortalHost;
const std::string calendarStart = ServiceTable()[1].startAddress;

QString openScript(const std::string& url) {
    return QStringLiteral("window.open('%1'); 1").arg(QString::fromStdString(url));
}

// Asks for a new calendar window every 300 ms with no click, and reports each time it asked.
std::string askingScript(const std::string& then = {}) {
    return "<script>let n = 0; setInterval(function () {"
           "  window.open('" +
           calendarStart + "?n=' + n); fetch('/__report?asked=' + n++);" + then +
           " }, 300);</script>";
}

// The reports of askingScript, from whichever host.
int timesAsked() {
    int asked = 0;
    for (const RecordedRequest& request : fakeServer().requests())
        asked += request.target.starts_with("/__report?asked=");
    return asked;
}
} // namespace

class NewWindowRouting : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        showForm();
        ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/opener",
                                 "<html><body>opener</body></html>"));
    }

    int fetched(const std::string& address) const {
        return fakeServer().countRequests(hostOf(address), targetOf(address));
    }
};

TEST_F(NewWindowRouting, AServicesAddressShowsItsPageAndIsNeverFetched) {
    const std::string requested = calendarStart + "?eid=meeting";
    runScript(*form->EmbeddedWB1, openScript(requested));
    ASSERT_TRUE(
        eventsBring([&] { return form->NxPageControl1->ActivePage() == form->tsCalendar; }));
    ASSERT_TRUE(waitForStartRequest(1));
    // An absence: a second load asked with the first, or a fetch of the address asked for, would
    // arrive within this.
    processEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(startRequests(1), 1);
    EXPECT_EQ(fetched(requested), 0) << "the requested address itself is never opened";
    const QWidgetList windows = QApplication::topLevelWidgets();
    QStringList visible;
    for (QWidget* window : windows) {
        // The tray icon's own window is the only other one the program has.
        if (window->isVisible() && !window->inherits("QSystemTrayIconSys"))
            visible << QString::fromLatin1(window->metaObject()->className()) + " " +
                           window->windowTitle();
    }
    EXPECT_EQ(visible.size(), 1) << "no new window: " << visible.join(", ").toStdString();
}

TEST_F(NewWindowRouting, ARequestForTheActivePagesOwnServiceChangesNothing) {
    std::vector<std::string> shown;
    TNotifyEvent original = form->tsGMail->OnShow;
    form->tsGMail->OnShow = [&](TObject* Sender) {
        shown.push_back("tsGMail");
        original(Sender);
    };
    const std::string requested = "http://" + mailHost + "/mail/compose";
    const QString handled = QString::fromStdString("new window " + requested);
    const qsizetype before = programLogCount(handled);
    runScript(*form->EmbeddedWB1, openScript(requested));
    // Handled as any other new window; what it decided is in the line.
    ASSERT_TRUE(programLogs(handled, std::chrono::seconds(15), before));
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(fetched(requested), 0);
}

TEST_F(NewWindowRouting, AnErrorDuringActivationIsShownAndNothingOpens) {
    form->tsCalendar->OnShow = [](TObject*) { throw std::runtime_error("页面出错"); };
    const std::string requested = calendarStart + "?eid=broken";
    runScript(*form->EmbeddedWB1, openScript(requested));
    ASSERT_TRUE(eventsBring([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), "页面出错");
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsCalendar);
    // An absence: a fetch of the address asked for would arrive within this.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(fetched(requested), 0);
}

TEST_F(NewWindowRouting, AClickedLinkElsewhereOpensInTheDefaultBrowserAndAScriptedOneNowhere) {
    // Not on any of the program's hosts: those open in a window of the program's own.
    const std::string elsewhere = "http://elsewhere.example/page";
    ASSERT_TRUE(
        loadTestPage(*form->EmbeddedWB1, mailHost, "/links",
                     "<html><body style='margin:0'><a id='l' target='_blank' href='" + elsewhere +
                         "' style='display:block;width:400px;height:300px;background:#8c8'>别处</a>"
                         "</body></html>"));
    runScript(*form->EmbeddedWB1, openScript("http://elsewhere.example/popup"));
    ASSERT_TRUE(programLogs(
        QStringLiteral("new window http://elsewhere.example/popup dropped (no click)")));
    EXPECT_TRUE(defaultBrowserCalls().isEmpty());

    QWidget* renderer = form->EmbeddedWB1->view().focusProxy();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, QPoint(100, 100), QColor(0x88, 0xcc, 0x88)));
    QTest::mouseClick(renderer, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(eventsBring([] { return !defaultBrowserCalls().isEmpty(); }));
    EXPECT_EQ(defaultBrowserCalls(), QStringList{QString::fromStdString(elsewhere)});
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail) << "nothing is routed";
    EXPECT_EQ(fakeServer().countRequests("elsewhere.example", "/page"), 0);
}

// A page or an ad in it asking for a service's window again and again, with no click: the tab
// is taken once per load of the page, not each time, so the user can go back to their page.
TEST_F(NewWindowRouting, AnUnaskedWindowOfAServiceTakesTheTabOncePerLoadOfThePage) {
    const std::string adHost = "ads.example";
    fakeServer().setPage(adHost, "/ad", "<!doctype html>" + askingScript());
    fakeServer().setPage(adHost, "/reloading-ad",
                         "<!doctype html>" + askingScript("location.reload();"));
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        {"the page itself", "<!doctype html><p>mail</p>" + askingScript()},
        {"the page itself, a new #part and history entry each time",
         "<!doctype html><p>mail</p>" +
             askingScript("location.hash = n; history.pushState(null, '', '?state=' + n);")},
        {"a frame of another site",
         "<!doctype html><p>mail</p><iframe src='http://" + adHost + "/ad'></iframe>"},
        {"a frame of another site that loads itself again each time",
         "<!doctype html><p>mail</p><iframe src='http://" + adHost + "/reloading-ad'></iframe>"},
    };
    int calendarShown = 0;
    TNotifyEvent original = form->tsCalendar->OnShow;
    form->tsCalendar->OnShow = [&](TObject* Sender) {
        ++calendarShown;
        original(Sender);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int load = 1; load <= 2; ++load) {
            SCOPED_TRACE(load == 1 ? "first load" : "loaded again");
            calendarShown = 0;
            form->NxPageControl1->setActivePage(form->tsGMail);
            ASSERT_TRUE(loadTestPageAnew(*form->EmbeddedWB1, mailHost, "/asking", c.html));
            ASSERT_TRUE(eventsBring([&] {
                return form->NxPageControl1->ActivePage() == form->tsCalendar;
            })) << "the first request of a load is routed";
            // The user goes back to their mail, as with Ctrl+1, and the page keeps asking.
            form->NxPageControl1->setActivePage(form->tsGMail);
            const int asked = timesAsked();
            ASSERT_TRUE(eventsBring([&] { return timesAsked() >= asked + 4; }));
            EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);
            EXPECT_EQ(calendarShown, 1);
        }
    }
    EXPECT_EQ(fakeServer().countRequests(hostOf(calendarStart), targetOf(calendarStart) + "?n=0"),
              0)
        << "no requested address is opened";
    EXPECT_TRUE(defaultBrowserCalls().isEmpty());
}

TEST_F(NewWindowRouting, AClickedLinkToAServiceIsRoutedAfterUnaskedRequestsWereRefused) {
    ASSERT_TRUE(loadTestPage(
        *form->EmbeddedWB1, mailHost, "/asking-and-link",
        "<!doctype html><body style='margin:0'><a id='l' target='_blank' href='" + calendarStart +
            "?eid=clicked' "
            "style='display:block;width:400px;height:300px;background:#8c8'>日历</a>" +
            askingScript() + "</body>"));
    ASSERT_TRUE(
        eventsBring([&] { return form->NxPageControl1->ActivePage() == form->tsCalendar; }));
    form->NxPageControl1->setActivePage(form->tsGMail);
    const int asked = timesAsked();
    ASSERT_TRUE(eventsBring([&] { return timesAsked() >= asked + 2; }));
    ASSERT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);

    QWidget* renderer = form->EmbeddedWB1->view().focusProxy();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, QPoint(100, 100), QColor(0x88, 0xcc, 0x88)));
    QTest::mouseClick(renderer, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_TRUE(eventsBring([&] { return form->NxPageControl1->ActivePage() == form->tsCalendar; }))
        << "a click is the user's own asking";
}
