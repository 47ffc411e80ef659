#include "components/form_window.h"
#include "form_fixture.h"
#include "tray/t_menu_item.h"
#include "web/page/crash_notice.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <csignal>

namespace {
const char currentTarget[] = "/mail/inbox/42";
const char calendarTarget[] = "/calendar/week";
constexpr int Rounds = 10;

enum class Return { TabSwitch, WindowShown };
} // namespace

// A page whose renderer process is killed comes back at the address it was on: at once when it
// is on show, else the next time it is shown; the program itself never goes down with it.
class CrashedRenderer : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        // Both pages move on from their start address, so a reload can be told from a restart.
        mailCurrent = goElsewhere(0, currentTarget);
        show(1);
        ASSERT_TRUE(waitForStartRequest(1));
        calendarCurrent = goElsewhere(1, calendarTarget);
        show(0);
    }

    void show(size_t row) {
        form->component<TMenuItem>(service(row).menuItemName).action().trigger();
    }

    QUrl goElsewhere(size_t row, const char* target) {
        TEmbeddedWB& browser = form->component<TEmbeddedWB>(service(row).browserName);
        const QUrl address(
            QString::fromStdString("http://" + hostOf(service(row).startAddress) + target));
        browser.view().load(address);
        EXPECT_TRUE(eventsBring(
            [&] { return browser.view().url() == address && requestsFor(address) == 1; }));
        return address;
    }

    static int requestsFor(const QUrl& address) {
        return fakeServer().countRequests(address.host().toStdString(),
                                          address.path().toStdString());
    }

    // SIGKILL to the page's renderer, as the kernel's OOM killer or a user's kill -9 would.
    static bool killRenderer(TEmbeddedWB& browser) {
        QWebEnginePage& page = *browser.view().page();
        const qint64 pid = page.renderProcessPid();
        if (pid <= 0)
            return false;
        QSignalSpy terminated(&page, &QWebEnginePage::renderProcessTerminated);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        return processEventsUntil([&] { return !terminated.isEmpty(); });
    }

    bool waitForRendererBack(TEmbeddedWB& browser, const QUrl& address, int expectedRequests) {
        return processEventsUntil([&] {
            return requestsFor(address) == expectedRequests && browser.view().url() == address &&
                   browser.view().page()->renderProcessPid() > 0;
        });
    }

    static CrashNotice* notice(TEmbeddedWB& browser) {
        return browser.view().findChild<CrashNotice*>();
    }

    // On show, over the whole page and above what the engine draws the page in.
    static bool noticeShown(TEmbeddedWB& browser) {
        const CrashNotice* shown = notice(browser);
        if (!shown || !shown->isVisible() || shown->geometry() != browser.view().rect())
            return false;
        const QWidget* atMiddle = browser.view().childAt(browser.view().rect().center());
        return atMiddle && (atMiddle == shown || shown->isAncestorOf(atMiddle));
    }

    // The mail page's renderer killed, then its reload's own as soon as it runs, as a page
    // that crashes it would; the page then says what happened in place of a grey page.
    void killTwiceInARow(TEmbeddedWB& mail) {
        ASSERT_TRUE(killRenderer(mail));
        ASSERT_TRUE(eventsBring([&] {
            return requestsFor(mailCurrent) == 2 && mail.view().page()->renderProcessPid() > 0;
        }));
        ASSERT_TRUE(killRenderer(mail));
        ASSERT_TRUE(eventsBring([&] { return noticeShown(mail); }));
    }

    QUrl mailCurrent;
    QUrl calendarCurrent;
};

TEST_F(CrashedRenderer, AHiddenPageWhoseRendererDiedReloadsWhereItWasWhenShown) {
    for (int round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(killRenderer(*form->EmbeddedWB2));
        // An absence: a reload of the hidden page would start at the renderer's end.
        processEventsFor(std::chrono::milliseconds(200));
        EXPECT_EQ(requestsFor(calendarCurrent), round) << "nothing reloads while it is hidden";
        show(1);
        ASSERT_TRUE(waitForRendererBack(*form->EmbeddedWB2, calendarCurrent, round + 1));
        show(0);
    }
    EXPECT_EQ(startRequests(1), 1) << "back where it was, not at the start";
    EXPECT_TRUE(errors.empty());
}

TEST_F(CrashedRenderer, AShownPageWhoseRendererDiedReloadsTheNextTimeItIsShown) {
    for (int round = 1; round <= Rounds; ++round) {
        SCOPED_TRACE(round);
        const Return way = round % 2 ? Return::TabSwitch : Return::WindowShown;
        ASSERT_TRUE(killRenderer(*form->EmbeddedWB1));
        if (way == Return::TabSwitch) {
            show(1);
            show(0);
        } else {
            form->window().hide();
            form->window().show();
        }
        ASSERT_TRUE(waitForRendererBack(*form->EmbeddedWB1, mailCurrent, round + 1));
    }
    EXPECT_EQ(startRequests(0), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CrashedRenderer, APageThatWasNotKilledIsNotReloaded) {
    // Pages of different hosts of one site may share a renderer; the program leaves that
    // to the engine, and only this case can show a page kept apart from another's crash.
    if (form->EmbeddedWB1->view().page()->renderProcessPid() ==
        form->EmbeddedWB2->view().page()->renderProcessPid())
        GTEST_SKIP() << "the engine put both pages in one renderer";
    ASSERT_TRUE(killRenderer(*form->EmbeddedWB2));
    show(1);
    ASSERT_TRUE(waitForRendererBack(*form->EmbeddedWB2, calendarCurrent, 2));
    show(0);
    form->window().hide();
    form->window().show();
    // An absence: a reload on the window's show would have asked for the page by now.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(requestsFor(mailCurrent), 1);
}

TEST_F(CrashedRenderer, AShownPageWhoseRendererDiedComesBackAtOnce) {
    TEmbeddedWB& mail = *form->EmbeddedWB1;
    QSignalSpy loaded(&mail.page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(killRenderer(mail));
    EXPECT_TRUE(waitForRendererBack(mail, mailCurrent, 2)) << "no tab switch, no hide and show";
    // A load the kill cut short may end unfinished first; the reload must finish.
    EXPECT_TRUE(eventsBring([&] { return !loaded.isEmpty() && loaded.last().at(0).toBool(); }));
    EXPECT_FALSE(noticeShown(mail));
    EXPECT_EQ(startRequests(0), 1) << "back where it was, not at the start";
    EXPECT_TRUE(errors.empty());
}

TEST_F(CrashedRenderer, AShownPageThatDiesAgainRightAfterItsReloadSaysSoAndReloadsOnlyWhenAsked) {
    TEmbeddedWB& mail = *form->EmbeddedWB1;
    ASSERT_NO_FATAL_FAILURE(killTwiceInARow(mail));
    // An absence: a reload in a loop would ask again at once after the second end.
    processEventsFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(requestsFor(mailCurrent), 2) << "no reload in a loop";
    EXPECT_TRUE(noticeShown(mail));

    auto* reload = notice(mail)->findChild<QPushButton*>();
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text(), QStringLiteral("重新加载"));
    QTest::mouseClick(reload, Qt::LeftButton);
    EXPECT_TRUE(waitForRendererBack(mail, mailCurrent, 3));
    EXPECT_TRUE(eventsBring([&] { return !noticeShown(mail); }));
    EXPECT_EQ(startRequests(0), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CrashedRenderer, APageThatSaysItDiedReloadsWhenShownAgain) {
    TEmbeddedWB& mail = *form->EmbeddedWB1;
    ASSERT_NO_FATAL_FAILURE(killTwiceInARow(mail));
    show(1);
    show(0);
    EXPECT_TRUE(waitForRendererBack(mail, mailCurrent, 3)) << "a look at it is a new try";
    EXPECT_TRUE(eventsBring([&] { return !noticeShown(mail); }));
}
