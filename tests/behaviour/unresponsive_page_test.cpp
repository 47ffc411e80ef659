#include "form_fixture.h"
#include "page_loader.h"
#include "program_log_capture.h"
#include "service_hosts.h"
#include "tray/t_menu_item.h"
#include "web/browser/popup_window.h"
#include "web/dialogs/site_name.h"
#include "web/page/crash_notice.h"
#include "web/page/unresponsive_page_watch.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <vector>

namespace {
const std::string mailHost = MailHost;
const char hangingPath[] = "/mail/hangs";
constexpr std::chrono::milliseconds ShortDelay{1000};

// A page that hangs when told to: for good, or busy for a number of milliseconds.
const std::string hangingPage = "<html><head><meta charset='utf-8'><title>挂起</title></head><body>"
                                "<p>hangs when told</p><script>"
                                "addEventListener('message', function (e) {"
                                "  if (e.data == 'hang') for (;;) {}"
                                "  if (typeof e.data == 'number') { var end = Date.now() + e.data;"
                                "    while (Date.now() < end) {} }"
                                "});</script></body></html>";

const QString boxTitle = QStringLiteral("网页无响应");

// The program's boxes about a page that does not answer, now up.
std::vector<QMessageBox*> hungPageBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->windowTitle() == boxTitle)
            boxes.push_back(box);
    }
    return boxes;
}

QMessageBox* hungPageBox() {
    const std::vector<QMessageBox*> boxes = hungPageBoxes();
    return boxes.empty() ? nullptr : boxes.front();
}

QPushButton* buttonOf(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// Posted, not run: the script that asks is done before the page starts to hang.
void tellPage(QWebEngineView& view, const QString& message) {
    view.page()->runJavaScript(QStringLiteral("postMessage(%1, '*')").arg(message));
}

// Whether the page's own scripts answer within the time.
bool pageAnswers(QWebEngineView& view, std::chrono::milliseconds within) {
    return runScript(view, QStringLiteral("1 + 1"), within).toInt() == 2;
}
} // namespace

// A page on show whose renderer stops answering is offered, in a box of its own, to be waited
// for or left; leaving ends its renderer and says so, with a reload.
class UnresponsivePage : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        ASSERT_TRUE(loadTestPage(mail(), mailHost, hangingPath, hangingPage));
        ASSERT_TRUE(pageAnswers(mail().view(), std::chrono::seconds(15)));
        watchOf(mail().view()).setDelay(ShortDelay);
    }

    TEmbeddedWB& mail() { return *form->EmbeddedWB1; }

    static UnresponsivePageWatch& watchOf(QWebEngineView& view) {
        auto* watch = view.page()->findChild<UnresponsivePageWatch*>();
        EXPECT_NE(watch, nullptr);
        return *watch;
    }

    void show(size_t row) {
        form->component<TMenuItem>(service(row).menuItemName).action().trigger();
    }

    static CrashNotice* notice(QWebEngineView& view) { return view.findChild<CrashNotice*>(); }

    // Until the page's own scripts stop answering: the message may come after a script asked.
    // A page on a busy machine may take a few hundred milliseconds to answer without hanging.
    static testing::AssertionResult waitUntilHung(QWebEngineView& view) {
        return eventsBring([&] { return !pageAnswers(view, std::chrono::milliseconds(1500)); },
                           [&] {
                               return "the page " + view.url().toString().toStdString() + " (\"" +
                                      view.title().toStdString() + "\") still answers";
                           });
    }

    // A popup of the mail page's on another site's hanging page, so that the engine gives it a
    // renderer of its own; delay: how long its watch waits for an answer.
    PopupWindow*
    openHangingPopup(std::chrono::milliseconds delay = UnresponsivePageWatch::HangsAfter) {
        auto* popup = new PopupWindow(mail().browser().newWindows());
        watchOf(popup->view()).setDelay(delay);
        const std::string host = TaskListHost;
        const char path[] = "/app/hangs";
        fakeServer().setPage(host, path, hangingPage);
        QSignalSpy finished(popup->view().page(), &QWebEnginePage::loadFinished);
        popup->openAddress(QUrl(QString::fromStdString("http://" + host + path)));
        // The load's end, not only a page that is not loading: the engine starts a load later,
        // and until then the popup's empty first page would take the message and never hang.
        EXPECT_TRUE(eventsBring([&] {
            return popup->isVisible() && !finished.isEmpty() &&
                   popup->view().url().path() == QLatin1String(path) &&
                   pageAnswers(popup->view(), std::chrono::milliseconds(500));
        }));
        return popup;
    }

    // On a timeout: whether the shown mail page answered then, and what the program logged.
    testing::AssertionResult waitForBox() {
        return eventsBring(
            [] { return hungPageBox() != nullptr; },
            [&] {
                QWebEngineView& view = mail().view();
                return "no box; the mail page " + view.url().toString().toStdString() +
                       (pageAnswers(view, std::chrono::milliseconds(500)) ? " answers"
                                                                          : " does not answer") +
                       "; the program's last log lines:\n" + lastProgramLogLines(8);
            });
    }
};

TEST_F(UnresponsivePage, AHungPageAsksInABoxNamingItsSiteAndWaitingKeepsItAndAsksAgain) {
    QWebEngineView& view = mail().view();
    QSignalSpy terminated(view.page(), &QWebEnginePage::renderProcessTerminated);
    const qint64 renderer = view.page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    // An absence: more than twice the delay, past the watch's next question; no box is an event
    // that could be awaited.
    processEventsFor(std::chrono::milliseconds(2500));
    EXPECT_EQ(hungPageBox(), nullptr) << "a page that answers is not asked about";

    tellPage(view, QStringLiteral("'hang'"));
    ASSERT_TRUE(waitForBox());
    QMessageBox* box = hungPageBox();
    EXPECT_TRUE(box->text().contains(siteName(view.url(), {}))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(boxTitle)) << box->text().toStdString();
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the tray and other pages go on";
    EXPECT_TRUE(watchOf(view).hangs());
    QPushButton* wait = buttonOf(*box, QStringLiteral("等待"));
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(buttonOf(*box, QStringLiteral("退出网页")), nullptr);

    const QPointer<QMessageBox> first(box);
    QTest::mouseClick(wait, Qt::LeftButton);
    EXPECT_TRUE(eventsBring([&] { return !first || !first->isVisible(); }));
    EXPECT_TRUE(eventsBring([&] {
        QMessageBox* again = hungPageBox();
        return again && again != first;
    })) << "asked again once it has had as long once more";
    EXPECT_EQ(hungPageBoxes().size(), 1u) << "one box at a time";
    EXPECT_TRUE(terminated.isEmpty());
    EXPECT_EQ(view.page()->renderProcessPid(), renderer) << "waiting keeps the renderer";
    EXPECT_TRUE(errors.empty());
}

TEST_F(UnresponsivePage, TheBoxGoesAwayByItselfWhenThePageAnswersAgain) {
    QWebEngineView& view = mail().view();
    tellPage(view, QStringLiteral("6000"));
    ASSERT_TRUE(waitForBox());
    EXPECT_TRUE(eventsBring([] { return hungPageBox() == nullptr; }));
    EXPECT_FALSE(watchOf(view).hangs());
    EXPECT_TRUE(pageAnswers(view, std::chrono::seconds(1)));
    // An absence: three delays, in which a box would have come back.
    processEventsFor(ShortDelay * 3);
    EXPECT_EQ(hungPageBox(), nullptr) << "a page that answers again is not asked about";
}

TEST_F(UnresponsivePage, LeavingAHungPageEndsItsRendererAndReloadBringsItBack) {
    QWebEngineView& view = mail().view();
    QSignalSpy terminated(view.page(), &QWebEnginePage::renderProcessTerminated);
    tellPage(view, QStringLiteral("'hang'"));
    ASSERT_TRUE(waitForBox());
    QPushButton* leave = buttonOf(*hungPageBox(), QStringLiteral("退出网页"));
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);
    ASSERT_TRUE(eventsBring([&] { return !terminated.isEmpty(); }));
    EXPECT_EQ(hungPageBox(), nullptr);
    ASSERT_TRUE(eventsBring([&] { return notice(view) && notice(view)->isVisible(); }))
        << "the page says it was left, rather than reloading into the same trouble";
    // An absence: the recovery's own reload comes at once after a renderer's end.
    processEventsFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(fakeServer().countRequests(mailHost, hangingPath), 1) << "no reload unasked";

    auto* reload = notice(view)->findChild<QPushButton*>();
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text(), QStringLiteral("重新加载"));
    QTest::mouseClick(reload, Qt::LeftButton);
    EXPECT_TRUE(eventsBring([&] {
        return fakeServer().countRequests(mailHost, hangingPath) == 2 &&
               view.page()->renderProcessPid() > 0 && !notice(view)->isVisible();
    }));
    EXPECT_TRUE(pageAnswers(view, std::chrono::seconds(15)));
    EXPECT_EQ(hungPageBox(), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(UnresponsivePage, F5OnAPageThatAnswersReloadsItInItsRenderer) {
    QWebEngineView& view = mail().view();
    QSignalSpy terminated(view.page(), &QWebEnginePage::renderProcessTerminated);
    const double documentStart =
        runScript(view, QStringLiteral("performance.timeOrigin")).toDouble();
    QTest::keyClick(view.focusProxy(), Qt::Key_F5);
    EXPECT_TRUE(eventsBring([&] {
        return fakeServer().countRequests(mailHost, hangingPath) == 2 &&
               !view.page()->isLoading() &&
               runScript(view, QStringLiteral("performance.timeOrigin")).toDouble() !=
                   documentStart;
    }));
    EXPECT_TRUE(terminated.isEmpty());
    EXPECT_EQ(hungPageBox(), nullptr);
}

TEST_F(UnresponsivePage, F5OnAHungPageEndsItsRendererAndLoadsItAgain) {
    QWebEngineView& view = mail().view();
    QSignalSpy terminated(view.page(), &QWebEnginePage::renderProcessTerminated);
    tellPage(view, QStringLiteral("'hang'"));
    ASSERT_TRUE(waitForBox());
    // The box has the keyboard while it is up: the user waits first, with the page still hung.
    watchOf(view).setDelay(std::chrono::seconds(10));
    QPushButton* wait = buttonOf(*hungPageBox(), QStringLiteral("等待"));
    ASSERT_NE(wait, nullptr);
    QTest::mouseClick(wait, Qt::LeftButton);
    ASSERT_TRUE(eventsBring([] { return hungPageBox() == nullptr; }));
    form->window().activateWindow();
    ASSERT_TRUE(eventsBring([&] { return form->window().isActiveWindow(); }));
    QTest::keyClick(view.focusProxy(), Qt::Key_F5);
    EXPECT_TRUE(eventsBring([&] { return !terminated.isEmpty(); }));
    EXPECT_TRUE(eventsBring([&] {
        return fakeServer().countRequests(mailHost, hangingPath) == 2 &&
               pageAnswers(view, std::chrono::milliseconds(500));
    }));
    EXPECT_EQ(hungPageBox(), nullptr);
    EXPECT_FALSE(notice(view)->isVisible()) << "the page is back, not told lost";
    EXPECT_TRUE(errors.empty());
}

TEST_F(UnresponsivePage, F5OnAPageThatJustStartedToHangLoadsItAgainWithoutAsking) {
    QWebEngineView& view = mail().view();
    // Long enough that the F5 comes before any box would, the wait for the hang included.
    watchOf(view).setDelay(std::chrono::seconds(6));
    tellPage(view, QStringLiteral("'hang'"));
    ASSERT_TRUE(waitUntilHung(view));
    QTest::keyClick(view.focusProxy(), Qt::Key_F5);
    bool asked = false;
    EXPECT_TRUE(eventsBring([&] {
        asked = asked || hungPageBox() != nullptr;
        return fakeServer().countRequests(mailHost, hangingPath) == 2 &&
               pageAnswers(view, std::chrono::milliseconds(500));
    }));
    EXPECT_FALSE(asked) << "the reload the user asked for was the answer";
    EXPECT_FALSE(notice(view)->isVisible());
}

TEST_F(UnresponsivePage, F5OnAPageThatHangsAsItLoadsLoadsItAgain) {
    QWebEngineView& view = mail().view();
    const char path[] = "/mail/hangs-loading";
    fakeServer().setPage(mailHost, path,
                         "<html><body><p>loads</p><script>for (;;) {}</script></body></html>");
    view.load(QUrl(QString::fromStdString("http://" + mailHost + path)));
    ASSERT_TRUE(eventsBring([&] {
        return fakeServer().countRequests(mailHost, path) == 1 && view.page()->isLoading();
    }));
    ASSERT_TRUE(waitUntilHung(view));
    // An absence: four delays, in which a hung page that is shown would be asked about.
    processEventsFor(ShortDelay * 4);
    EXPECT_EQ(hungPageBox(), nullptr) << "a page that is loading is not asked about";
    EXPECT_TRUE(view.page()->isLoading());
    fakeServer().setPage(mailHost, path, hangingPage);
    QTest::keyClick(view.focusProxy(), Qt::Key_F5);
    EXPECT_TRUE(eventsBring([&] {
        return fakeServer().countRequests(mailHost, path) == 2 && !view.page()->isLoading() &&
               pageAnswers(view, std::chrono::milliseconds(500));
    }));
}

TEST_F(UnresponsivePage, AHiddenPageThatHangsIsAskedAboutOnlyOnceShown) {
    QWebEngineView& view = mail().view();
    show(1);
    ASSERT_TRUE(eventsBring([&] { return !view.page()->isVisible(); }));
    tellPage(view, QStringLiteral("'hang'"));
    ASSERT_TRUE(waitUntilHung(view));
    // An absence: four delays, in which a hung page that is shown would be asked about.
    processEventsFor(ShortDelay * 4);
    EXPECT_EQ(hungPageBox(), nullptr) << "a hidden page is not asked about";
    show(0);
    ASSERT_TRUE(waitForBox());
    EXPECT_TRUE(hungPageBox()->text().contains(siteName(view.url(), {})));
    show(1);
    EXPECT_TRUE(eventsBring([] { return hungPageBox() == nullptr; }))
        << "the box goes with its page";
}

TEST_F(UnresponsivePage, APopupThatHangsAsksOverItsOwnWindow) {
    PopupWindow* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(popup = openHangingPopup(ShortDelay));
    const QPointer<PopupWindow> alive(popup);
    tellPage(popup->view(), QStringLiteral("'hang'"));
    ASSERT_TRUE(waitForBox());
    EXPECT_EQ(hungPageBox()->parentWidget(), popup);
    EXPECT_TRUE(hungPageBox()->text().contains(QString::fromStdString(TaskListHost)));
    EXPECT_TRUE(pageAnswers(mail().view(), std::chrono::seconds(2))) << "the tab's page goes on";
    QPushButton* leave = buttonOf(*hungPageBox(), QStringLiteral("退出网页"));
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);
    EXPECT_TRUE(eventsBring([&] { return notice(popup->view())->isVisible(); }));
    popup->close();
    EXPECT_TRUE(eventsBring([&] { return alive.isNull(); }));
}

TEST_F(UnresponsivePage, AHungPopupStillClosesWhenTheUserClosesIt) {
    PopupWindow* popup = nullptr;
    ASSERT_NO_FATAL_FAILURE(popup = openHangingPopup());
    const QPointer<PopupWindow> alive(popup);
    tellPage(popup->view(), QStringLiteral("'hang'"));
    ASSERT_TRUE(waitUntilHung(popup->view()));
    // Its page cannot say whether it may be left: the engine goes on without it.
    popup->close();
    EXPECT_TRUE(eventsBring([&] { return alive.isNull(); }));
    EXPECT_TRUE(pageAnswers(mail().view(), std::chrono::seconds(2))) << "the tab's page goes on";
}
