#include "dialog_answerer.h"
#include "dialog_place.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "tabs/tab_strip.h"
#include "tray/t_cool_tray_icon.h"
#include "web/page/page_dialog_runner.h"
#include "x11/x11_iconify.h"
#include "x11_driver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <set>

namespace {
const std::string mailHost = MailHost;
const std::string portalHost = PortalHost;
const QString blockText = QStringLiteral("不再显示此网页的对话框");

// The mail page holds a frame of another site that raises what it is sent.
const std::string askingPage = "<!doctype html><title>ask</title><p>ask</p><iframe src='http://" +
                               portalHost + "/frame'></iframe>";
const char framePage[] = R"(<!doctype html><script>
onmessage = function(event) { alert(event.data); };
</script>)";

QString labelTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        texts << label->text();
    return texts.join('\n');
}

// The text of the tray's message on show, empty when none is.
QString trayMessage() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QBalloonTip") && window->isVisible())
            return labelTexts(window);
    }
    return {};
}

// A step of the user's, taken from a timer once ready holds, or once the time after the step
// before is up: a dialog waiting for its page runs an event loop of its own, which the test's
// code is under until the dialog is answered.
struct UserStep {
    std::function<bool()> ready;
    std::function<void()> act;
    std::chrono::milliseconds after{0};
};

class UserSteps {
public:
    explicit UserSteps(std::vector<UserStep> steps) : m_steps(std::move(steps)) {
        m_sinceLast.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (done())
                return;
            const UserStep& step = m_steps[m_next];
            if (step.ready ? !step.ready() : m_sinceLast.elapsed() < step.after.count())
                return;
            m_steps[m_next++].act();
            m_sinceLast.start();
        });
        m_timer.start(50);
    }
    bool done() const { return m_next == m_steps.size(); }

private:
    std::vector<UserStep> m_steps;
    size_t m_next = 0;
    QElapsedTimer m_sinceLast;
    QTimer m_timer;
};

void accept(QWidget* dialog) {
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

// The dialog comes up after the script has returned, so its caller is not held up by it.
QString later(const QString& call) {
    return QStringLiteral("setTimeout(function(){ %1; }, 0); 1").arg(call);
}

// The same 40000 characters as the script below makes them.
QString longAnswer() {
    QString text;
    for (int i = 0; i < 40000; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}
const QString longAnswerScript = QStringLiteral(
    "Array.from({length: 40000}, (_, i) => String.fromCharCode(97 + i % 26)).join('')");
} // namespace

// What a hostile or buggy page can do with alert, confirm and prompt, and what it cannot.
class UnwantedPageDialogs : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        fakeServer().setPage(portalHost, "/frame", framePage);
        showForm();
        ASSERT_TRUE(loadAskingPage());
    }

    bool loadAskingPage() { return loadTestPage(*form->EmbeddedWB1, mailHost, "/ask", askingPage); }

    QVariant run(const QString& script) { return runScript(*form->EmbeddedWB1, script); }
};

TEST_F(UnwantedPageDialogs, EveryKindOfDialogNamesTheSiteItComesFrom) {
    struct Case {
        const char* name;
        QString script;
        std::string site;
        std::string otherSite;
    };
    const Case cases[] = {
        {"alert", "alert('您有新邮件')", mailHost, portalHost},
        {"confirm", "confirm('删除？')", mailHost, portalHost},
        {"prompt", "prompt('密码？')", mailHost, portalHost},
        {"long alert", "alert('很长\\n'.repeat(100))", mailHost, portalHost},
        {"a frame's alert", "frames[0].postMessage('来自框架', '*')", portalHost, mailHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString texts;
        DialogAnswerer answerer([&](QWidget* dialog) {
            texts = labelTexts(dialog);
            accept(dialog);
        });
        run(later(c.script));
        ASSERT_TRUE(answerer.waitForDialog());
        EXPECT_TRUE(texts.contains(QString::fromStdString(c.site))) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QString::fromStdString(c.otherSite))) << texts.toStdString();
        ASSERT_TRUE(loadAskingPage()) << "a fresh page: no dialog in a row";
    }
}

TEST_F(UnwantedPageDialogs, ADialogOfAHiddenWindowComesOverTheWindowShownOnThePagesTab) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "needs the test desktop's tray";
    // As after its first show: showing its tab again loads nothing.
    form->EmbeddedWB2->Tag = 1;
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB2, portalHost, "/calendar-ask",
                             "<!doctype html><p>calendar</p>"));
    struct Case {
        const char* name;
        TNxTabSheet* TForm1::*page;
        TEmbeddedWB* TForm1::*browser;
    };
    const Case cases[] = {
        {"a page on another tab", &TForm1::tsCalendar, &TForm1::EmbeddedWB2},
        {"the page of the active tab", &TForm1::tsGMail, &TForm1::EmbeddedWB1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->NxPageControl1->setActivePage(form->tsGMail);
        form->CoolTrayIcon1->HideToTray();
        ASSERT_TRUE(eventsBring([&] { return !form->Visible(); }));
        DialogPlace place;
        DialogAnswerer answerer([&](QWidget* dialog) {
            place = placeOf(*dialog, *form);
            accept(dialog);
        });
        runScript(*(form->*c.browser), later("alert('会议提醒')"));
        ASSERT_TRUE(answerer.waitForDialog());
        EXPECT_TRUE(place.windowShown);
        EXPECT_TRUE(place.overTheWindow);
        EXPECT_EQ(place.activePage, form->*c.page);
    }
}

// A page out of sight alerting a while after each alert was closed, as a reminder that nags
// does: its first alert brings the window back on its tab, the next, within the minute, waits
// for the user to show the page, the tray's message saying so, and past the minute comes
// forward again; either way it offers the block box.
TEST_F(UnwantedPageDialogs, AHiddenPagesNextDialogWaitsUntilThePageIsShownAndOffersTheBlockBox) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "needs the test desktop's tray";
    enum class Way { TabShown, MessageClicked, IntervalPast };
    struct Case {
        const char* name;
        TNxTabSheet* TForm1::*page;
        TEmbeddedWB* TForm1::*browser;
        std::string host;
        Way way;
    };
    const Case cases[] = {
        {"the user shows its tab once the window is back", &TForm1::tsCalendar,
         &TForm1::EmbeddedWB2, portalHost, Way::TabShown},
        {"the user clicks the tray's message", &TForm1::tsTranslate, &TForm1::EmbeddedWB4,
         TranslateHost, Way::MessageClicked},
        // A minute, shortened here.
        {"the page's time between comings forward is past", &TForm1::tsGTD, &TForm1::EmbeddedWB5,
         TaskListHost, Way::IntervalPast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEmbeddedWB& browser = *(form->*c.browser);
        TNxTabSheet* page = form->*c.page;
        // As after its first show: showing its tab again loads nothing.
        browser.Tag = 1;
        ASSERT_TRUE(loadTestPage(browser, c.host, "/nagging", "<!doctype html><p>nagging</p>"));
        const std::chrono::milliseconds interval = PageDialogRunner::InARow * 2;
        if (c.way == Way::IntervalPast)
            browser.page().dialogs().setComeForwardEvery(interval);
        const auto putAway = [&] {
            form->NxPageControl1->setActivePage(form->tsGMail);
            form->CoolTrayIcon1->HideToTray();
            return processEventsUntil([&] { return !form->Visible(); });
        };
        ASSERT_TRUE(putAway());

        std::vector<bool> offered;
        std::vector<DialogPlace> places;
        DialogAnswerer answerer(
            [&](QWidget* dialog) {
                const auto* box = dialog->findChild<QCheckBox*>();
                offered.push_back(box && box->isVisible() && box->text() == blockText);
                places.push_back(placeOf(*dialog, *form));
                accept(dialog);
            },
            DialogAnswerer::Every);
        runScript(browser, later("alert('提醒')"));
        ASSERT_TRUE(eventsBring([&] { return offered.size() == 1; }));
        EXPECT_FALSE(offered[0]);
        EXPECT_TRUE(places[0].windowShown) << "the first comes forward";
        EXPECT_EQ(places[0].activePage, page);

        ASSERT_TRUE(putAway());
        // Past the time in a row: the next comes as a person's reminder would, not as a loop's.
        processEventsFor((c.way == Way::IntervalPast ? interval : PageDialogRunner::InARow) +
                         std::chrono::milliseconds(500));
        // What the user sees and does while the dialog waits, which it does in an event loop of
        // its own, over the test's code: each step from a timer, once the one before is done.
        // The short looks have nothing to wait on: what must not happen would come within
        // moments of the alert or of the window's return.
        const QString site = QString::fromStdString(c.host);
        QString message;
        size_t dialogsWhileHidden = 0, dialogsOnAnotherTab = 0;
        bool hiddenMeanwhile = false;
        TNxTabSheet* activeMeanwhile = nullptr;
        std::vector<UserStep> steps;
        if (c.way != Way::IntervalPast)
            steps = {
                {[&] { return trayMessage().contains(site); }, [&] { message = trayMessage(); }},
                {nullptr,
                 [&] {
                     dialogsWhileHidden = offered.size();
                     hiddenMeanwhile = !form->Visible();
                     if (c.way == Way::TabShown)
                         form->CoolTrayIcon1->ShowFromTray();
                     else
                         emit form->CoolTrayIcon1->trayIcon().messageClicked();
                 },
                 std::chrono::milliseconds(1500)},
            };
        if (c.way == Way::TabShown) {
            steps.push_back({[&] { return form->window().isVisible(); }, [] {}});
            steps.push_back({nullptr,
                             [&] {
                                 dialogsOnAnotherTab = offered.size();
                                 activeMeanwhile = form->NxPageControl1->ActivePage();
                                 form->NxPageControl1->setActivePage(page);
                             },
                             std::chrono::milliseconds(1000)});
        }
        UserSteps user(std::move(steps));
        runScript(browser, later("alert('再次提醒')"));
        ASSERT_TRUE(eventsBring([&] { return offered.size() == 2; }));
        if (c.way != Way::IntervalPast) {
            EXPECT_TRUE(user.done()) << "the dialog came before the user showed its page";
            EXPECT_TRUE(message.contains(site)) << "the tray's message says it waits";
            EXPECT_EQ(dialogsWhileHidden, 1u) << "the dialog waits";
            EXPECT_TRUE(hiddenMeanwhile) << "the window stays in the tray";
        }
        if (c.way == Way::TabShown) {
            EXPECT_EQ(dialogsOnAnotherTab, 1u) << "not while its tab is not shown";
            EXPECT_EQ(activeMeanwhile, form->tsGMail);
        }
        EXPECT_TRUE(offered[1]) << "the second offers the block box, however late";
        EXPECT_TRUE(places[1].windowShown);
        EXPECT_EQ(places[1].activePage, page);
    }
}

TEST_F(UnwantedPageDialogs, ADialogGoesToTheTrayWithItsWindowAndComesBackWithIt) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "needs the test desktop's tray";
    X11Driver x11;
    bool hidden = false;
    bool back = false;
    DialogAnswerer answerer([&](QWidget* dialog) {
        // The dialog on the screen first, as the user sees it before pressing anything.
        processEventsUntil([&] { return x11.isViewable(dialog->winId()); });
        // The title bar's minimize button, which puts the window in the tray; pressed again
        // when nothing happened: on a busy desktop the window manager, still taking the new
        // dialog in, now and then left the request unheeded (the window still maximized).
        for (int press = 0; press < 3 && !hidden; ++press) {
            requestX11Iconify(form->window().winId());
            hidden = processEventsUntil([&] { return !form->Visible(); }, std::chrono::seconds(5));
        }
        form->CoolTrayIcon1->ShowFromTray();
        back = processEventsUntil([&] { return x11.isViewable(dialog->winId()); });
        accept(dialog);
    });
    run(later("alert('别丢下我')"));
    ASSERT_TRUE(answerer.waitForDialog());
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(back) << "the dialog is on screen again with its window, not left iconified";
}

TEST_F(UnwantedPageDialogs, ADialogBlocksItsWindowAndNoOther) {
    // Another window of the program, as the tray icon's and its menu's are.
    QPushButton elsewhere(QStringLiteral("别处"));
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(elsewhere.windowHandle()));
    QSignalSpy clicked(&elsewhere, &QPushButton::clicked);
    // Clicks as the window system delivers them, through each window's own native window.
    auto clickCalendarTab = [&] {
        const QRect tab = form->NxPageControl1->tabStrip().tabRects()[1];
        QTest::mouseClick(form->window().windowHandle(), Qt::LeftButton, {},
                          form->NxPageControl1->tabStrip().mapTo(&form->window(), tab.center()));
    };
    Qt::WindowModality modality = Qt::NonModal;
    int clicksElsewhere = 0;
    TNxTabSheet* activeAfterTabClick = nullptr;
    DialogAnswerer answerer([&](QWidget* dialog) {
        modality = dialog->windowModality();
        QTest::mouseClick(elsewhere.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        clicksElsewhere = static_cast<int>(clicked.count());
        clickCalendarTab();
        activeAfterTabClick = form->NxPageControl1->ActivePage();
        accept(dialog);
    });
    run(later("alert('看这里')"));
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(clicksElsewhere, 1) << "a click elsewhere went through while the dialog was up";
    EXPECT_EQ(activeAfterTabClick, form->tsGMail) << "the page's own window took no click";
    ASSERT_TRUE(eventsBring([&] { return !QApplication::activeModalWidget(); }));
    clickCalendarTab();
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsCalendar) << "once it is gone, it does";
}

TEST_F(UnwantedPageDialogs, TheBlockBoxComesWithASecondDialogInARowOnly) {
    struct Case {
        const char* name;
        std::chrono::milliseconds pause;
        bool navigation;
        bool offered;
    };
    const Case cases[] = {
        {"right after the first", std::chrono::milliseconds(0), false, true},
        {"after a pause past the time in a row",
         PageDialogRunner::InARow + std::chrono::milliseconds(500), false, false},
        {"after a navigation", std::chrono::milliseconds(0), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadAskingPage());
        std::vector<bool> offered;
        DialogAnswerer answerer(
            [&](QWidget* dialog) {
                const auto* box = dialog->findChild<QCheckBox*>();
                offered.push_back(box && box->isVisible() && box->text() == blockText);
                accept(dialog);
            },
            DialogAnswerer::Every);
        run("alert('第一次'); 1");
        // The time between two dialogs is what the case is about.
        processEventsFor(c.pause);
        if (c.navigation) {
            ASSERT_TRUE(loadAskingPage());
        }
        run("alert('第二次'); 1");
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_FALSE(offered[0]) << "never with the first";
        EXPECT_EQ(offered[1], c.offered);
    }
}

TEST_F(UnwantedPageDialogs, ABlockedPageGetsCancelAnswersAtOnceUntilItNavigates) {
    int printDialogs = 0;
    DialogAnswerer answerer(
        [&](QWidget* dialog) {
            if (qobject_cast<QPrintDialog*>(dialog)) {
                ++printDialogs;
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return;
            }
            if (auto* box = dialog->findChild<QCheckBox*>())
                box->setChecked(true);
            accept(dialog);
        },
        DialogAnswerer::Every);
    run("alert('一'); alert('二'); 1");
    ASSERT_EQ(answerer.answered(), 2);

    EXPECT_EQ(run("alert('三'); [confirm('四'), prompt('五', '默认') === null].join()").toString(),
              QStringLiteral("false,true"));
    EXPECT_EQ(answerer.answered(), 2) << "no dialog came up";
    run(later("print(); fetch('/__report?printed')"));
    ASSERT_TRUE(
        eventsBring([] { return fakeServer().countRequests(mailHost, "/__report?printed") == 1; }));
    // An absence: a print dialog would be up soon after the page asked.
    processEventsFor(std::chrono::milliseconds(1000));
    EXPECT_EQ(printDialogs, 0) << "nor a print dialog";

    form->EmbeddedWB2->Tag = 1;
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB2, portalHost, "/calendar-ask",
                             "<!doctype html><p>calendar</p>"));
    EXPECT_TRUE(runScript(*form->EmbeddedWB2, "confirm('另一个网页')").toBool());
    EXPECT_EQ(answerer.answered(), 3) << "another page's dialogs still come";

    ASSERT_TRUE(loadAskingPage());
    EXPECT_TRUE(run("confirm('六')").toBool());
    EXPECT_EQ(answerer.answered(), 4) << "dialogs come again after a navigation";
    run(later("print()"));
    EXPECT_TRUE(eventsBring([&] { return printDialogs == 1; }));
}

TEST_F(UnwantedPageDialogs, ALongTextScrollsInADialogThatFitsTheScreen) {
    struct Case {
        const char* name;
        QString script;
        QString text;
    };
    // Within the 10240 characters of a message that Qt WebEngine 6.4 hands to a dialog.
    const Case cases[] = {
        {"5000 lines", "alert('行\\n'.repeat(5000))", QStringLiteral("行\n").repeated(5000)},
        {"one line of 10000 characters", "alert('长'.repeat(10000))",
         QStringLiteral("长").repeated(10000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadAskingPage());
        QRect screen, dialogFrame, okButton;
        QString shown;
        DialogAnswerer answerer([&](QWidget* dialog) {
            screen = dialog->screen()->availableGeometry();
            dialogFrame = dialog->frameGeometry();
            const auto* buttons = dialog->findChild<QDialogButtonBox*>();
            const QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            if (ok && ok->isVisible())
                okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            if (const auto* text = dialog->findChild<QPlainTextEdit*>())
                shown = text->toPlainText();
            accept(dialog);
        });
        run(later(c.script));
        ASSERT_TRUE(answerer.waitForDialog());
        EXPECT_TRUE(screen.contains(dialogFrame))
            << dialogFrame.width() << "×" << dialogFrame.height() << " on " << screen.width() << "×"
            << screen.height();
        EXPECT_TRUE(!okButton.isEmpty() && screen.contains(okButton)) << "OK is on the screen";
        EXPECT_TRUE(shown == c.text) << "the whole text is there to scroll through";
    }
}

TEST_F(UnwantedPageDialogs, APromptGivesBackItsWholeAnswer) {
    struct Case {
        const char* name;
        QString script;
        bool typed;
    };
    const Case cases[] = {
        {"typed", "prompt('粘贴密钥')", true},
        {"the page's default, accepted", "prompt('确认密钥', " + longAnswerScript + ")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswerer answerer([&](QWidget* dialog) {
            if (auto* edit = dialog->findChild<QLineEdit*>(); edit && c.typed)
                edit->setText(longAnswer());
            accept(dialog);
        });
        const QString answer = run(c.script).toString();
        ASSERT_TRUE(answerer.seen());
        EXPECT_EQ(answer.size(), longAnswer().size());
        EXPECT_TRUE(answer == longAnswer());
        ASSERT_TRUE(loadAskingPage());
    }
}

// window.print() in a loop of the page's own, with no click; each call reports its return, so
// the test knows when the page has made them all. The dialogs are watched from a timer, as each
// runs its own event loop inside the one before.
TEST_F(UnwantedPageDialogs, PrintInALoopOpensOnePrintDialogAtATimeNamingTheSite) {
    auto printsReturned = [] {
        int returned = 0;
        for (const RecordedRequest& request : fakeServer().requests())
            returned += request.target.starts_with("/__report?printed");
        return returned;
    };
    std::set<QPrintDialog*> seen;
    int openAtOnce = 0;
    Qt::WindowModality modality = Qt::NonModal;
    QString title;
    bool done = false;
    QElapsedTimer since;
    since.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::vector<QPrintDialog*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QPrintDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            open.push_back(dialog);
            if (seen.empty()) {
                modality = dialog->windowModality();
                title = dialog->windowTitle();
            }
            seen.insert(dialog);
        }
        openAtOnce = std::max(openAtOnce, static_cast<int>(open.size()));
        if (done || seen.empty() || (printsReturned() < 20 && since.elapsed() < 20000))
            return;
        done = true;
        for (QPrintDialog* dialog : open)
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    watch.start(50);
    run(later("for (let i = 0; i < 20; ++i) setTimeout(function() { print(); "
              "fetch('/__report?printed=' + i); }, 0)"));
    ASSERT_TRUE(eventsBring([&] { return done && !QApplication::activeModalWidget(); },
                            std::chrono::seconds(60)));
    EXPECT_EQ(printsReturned(), 20) << "the calls made while one was open came back at once";
    EXPECT_EQ(seen.size(), 1u) << "the calls made while one was open were ignored";
    EXPECT_EQ(openAtOnce, 1);
    EXPECT_EQ(modality, Qt::WindowModal) << "the tray menu stays usable";
    EXPECT_TRUE(title.contains(QString::fromStdString(mailHost))) << title.toStdString();
}
