#include "dialog_answerer.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "shown_popups.h"
#include "web/browser/popup_window.h"
#include "web/frame/browser_frame.h"
#include "web/frame/find_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>

namespace {
const std::string mailHost = MailHost;
const QColor pageColour(0x88, 0xcc, 0x88);

std::string page(const std::string& body) {
    return "<html><head><meta charset='utf-8'><title>页</title></head>"
           "<body style='margin:0;background:#8c8'>" +
           body + "</body></html>";
}

const std::string fruitPage = page("<p>apple banana apple cherry apple</p>");

// One step in the find bar and what it then shows.
struct FindStep {
    const char* what;
    std::function<void(QWidget& field)> press;
    QString shows;
};

std::function<void(QWidget&)> key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    return [=](QWidget& field) { QTest::keyClick(&field, key, modifiers); };
}

std::function<void(QWidget&)> typed(const char* text) {
    return [=](QWidget& field) { QTest::keyClicks(&field, QString::fromUtf8(text)); };
}

} // namespace

// What the browser keys, the find bar, the context menu and spell checking do in a page.
class BrowserControls : public ShownFormFixture {
protected:
    TEmbeddedWB& browser(size_t row) {
        return form->component<TEmbeddedWB>(service(row).browserName);
    }

    QWidget* findField(TEmbeddedWB& browser) {
        return browser.frame().findBar().findChild<QLineEdit*>();
    }

    testing::AssertionResult waitForResult(TEmbeddedWB& browser, const QString& shows) {
        FindBar& bar = browser.frame().findBar();
        return eventsBring([&] { return bar.resultText() == shows; },
                           [&] { return "\"" + bar.resultText().toStdString() + "\""; },
                           std::chrono::seconds(10));
    }

    // A right click at point, and the menu the program shows for it.
    QMenu* contextMenuAt(TEmbeddedWB& browser, QPoint point) {
        // A right click that reaches the page before its renderer has heard that the last
        // menu closed gets no menu (seen on a busy machine): a person clicks again.
        QMenu* menu = nullptr;
        for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
            QTest::mouseClick(browser.view().focusProxy(), Qt::RightButton, {}, point);
            processEventsUntil(
                [&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu != nullptr;
                },
                std::chrono::seconds(3));
        }
        return menu;
    }
};

TEST_F(BrowserControls, TheFindBarCountsAndStepsThroughTheMatchesEscGivesThePageTheFocus) {
    TEmbeddedWB& mail = browser(0);
    ASSERT_TRUE(loadTestPage(mail, mailHost, "/find", fruitPage));
    ASSERT_TRUE(waitUntilPainted(mail, {300, 200}, pageColour));
    mail.frame().run(BrowserCommand::Find);
    QWidget* field = findField(mail);
    ASSERT_TRUE(field);
    ASSERT_TRUE(eventsBring([&] { return field->hasFocus(); }));
    EXPECT_EQ(mail.frame().findBar().accessibleName(), "查找栏");
    EXPECT_FALSE(field->accessibleName().isEmpty());
    const FindStep steps[] = {
        {"typing finds as it goes", typed("apple"), "第 1 个，共 3 个"},
        {"Enter goes to the next", key(Qt::Key_Return), "第 2 个，共 3 个"},
        {"and on", key(Qt::Key_Enter), "第 3 个，共 3 个"},
        {"past the last, to the first", key(Qt::Key_Return), "第 1 个，共 3 个"},
        {"Shift+Enter goes back, round to the last", key(Qt::Key_Return, Qt::ShiftModifier),
         "第 3 个，共 3 个"},
        {"F3 goes to the next", key(Qt::Key_F3), "第 1 个，共 3 个"},
        {"Shift+F3 to the one before", key(Qt::Key_F3, Qt::ShiftModifier), "第 3 个，共 3 个"},
        {"another word",
         [](QWidget& f) {
             static_cast<QLineEdit&>(f).clear();
             QTest::keyClicks(&f, "banana");
         },
         "第 1 个，共 1 个"},
        {"a word not on the page", typed("zzz"), "无匹配"},
        {"an emptied field shows nothing", [](QWidget& f) { static_cast<QLineEdit&>(f).clear(); },
         ""},
    };
    for (const FindStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.press(*field);
        EXPECT_TRUE(waitForResult(mail, step.shows))
            << "shows " << mail.frame().findBar().resultText().toStdString();
    }
    // The key may come back from a screen reader's registry a turn of the loop later.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(eventsBring([&] { return mail.frame().findBar().isHidden(); }));
    EXPECT_TRUE(eventsBring([&] {
        return QApplication::focusWidget() == mail.view().focusProxy();
    })) << "the page has the focus again";
}

TEST_F(BrowserControls, EachPageHasAFindBarOfItsOwn) {
    TEmbeddedWB& mail = browser(0);
    ASSERT_TRUE(loadTestPage(mail, mailHost, "/find", fruitPage));
    // A search sent before the page is drawn may find nothing, as in the test above.
    ASSERT_TRUE(waitUntilPainted(mail, {300, 200}, pageColour));
    mail.frame().run(BrowserCommand::Find);
    QTest::keyClicks(findField(mail), "cherry");
    // With the accessibility bus on, each key waits for the bus's listeners first.
    ASSERT_TRUE(eventsBring([&] { return mail.frame().findBar().text() == "cherry"; },
                            [&] { return mail.frame().findBar().text().toStdString(); }));
    ASSERT_TRUE(waitForResult(mail, "第 1 个，共 1 个"));

    form->NxPageControl1->setActivePage(form->tsCalendar);
    TEmbeddedWB& calendar = browser(1);
    EXPECT_TRUE(calendar.frame().findBar().isHidden()) << "the calendar's bar was not opened";
    calendar.frame().run(BrowserCommand::Find);
    EXPECT_EQ(calendar.frame().findBar().text(), "") << "nor does it take the mail's word";

    form->NxPageControl1->setActivePage(form->tsGMail);
    EXPECT_EQ(mail.frame().findBar().text(), "cherry");
    EXPECT_EQ(mail.frame().findBar().resultText(), "第 1 个，共 1 个");
}

TEST_F(BrowserControls, CtrlPInThePageOpensThePrintDialogOfWindowPrint) {
    TEmbeddedWB& mail = browser(0);
    ASSERT_TRUE(loadTestPage(mail, mailHost, "/print", fruitPage));
    ASSERT_TRUE(waitUntilPainted(mail, {300, 200}, pageColour));
    QTest::mouseClick(mail.view().focusProxy(), Qt::LeftButton, {}, {300, 200});
    ASSERT_TRUE(
        eventsBring([&] { return QApplication::focusWidget() == mail.view().focusProxy(); }));
    const char* dialogClass = nullptr;
    DialogAnswerer answerer([&](QWidget* dialog) {
        dialogClass = qobject_cast<QPrintDialog*>(dialog) ? "QPrintDialog"
                                                          : dialog->metaObject()->className();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    QTest::keyClick(mail.view().focusProxy(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_STREQ(dialogClass, "QPrintDialog");
}

TEST_F(BrowserControls, TheContextMenuHasNoInspectorAndShowsThePageSourceInAPopup) {
    TEmbeddedWB& mail = browser(0);
    ASSERT_TRUE(loadTestPage(mail, mailHost, "/menu",
                             page("<div style='height:100vh'>源代码在这里</div>")));
    ASSERT_TRUE(waitUntilPainted(mail, {300, 200}, pageColour));
    QMenu* menu = contextMenuAt(mail, {300, 200});
    ASSERT_TRUE(menu);
    QWebEnginePage& engine = *mail.view().page();
    const QList<QAction*> actions = menu->actions();
    EXPECT_FALSE(actions.contains(engine.action(QWebEnginePage::InspectElement)));
    EXPECT_FALSE(actions.contains(engine.action(QWebEnginePage::ViewSource)))
        << "the engine's own would ask for a tab that does not exist";
    EXPECT_TRUE(actions.contains(engine.action(QWebEnginePage::Reload)));
    QAction* source = nullptr;
    for (QAction* action : actions) {
        if (action->text() == engine.action(QWebEnginePage::ViewSource)->text())
            source = action;
    }
    ASSERT_TRUE(source) << "the page source is offered";
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_FALSE(actions.constLast()->isSeparator());
    source->trigger();
    menu->close();
    std::vector<PopupWindow*> popups;
    ASSERT_TRUE(eventsBring([&] {
        popups = shownPopups();
        return popups.size() == 1 && popups.front()->view().url().toString().startsWith(
                                         "view-source:http://" + QString::fromStdString(mailHost));
    })) << "a window of the program's own shows the source";
    EXPECT_TRUE(eventsBring([&] { return fakeServer().countRequests(mailHost, "/menu") == 2; }))
        << "the source is the page's, fetched for it";
    popups.front()->close();
}

TEST_F(BrowserControls, TheMenusWaysToOpenALinkEachOpenItWhereAClickedNewWindowWould) {
    TEmbeddedWB& mail = browser(0);
    const std::string elsewhere = "http://elsewhere.example/page";
    const std::string calendar = service(1).startAddress;
    struct Case {
        const char* what;
        QWebEnginePage::WebAction action;
        const std::string& link;
    };
    const Case cases[] = {
        {"a new window elsewhere: the default browser", QWebEnginePage::OpenLinkInNewWindow,
         elsewhere},
        {"a new tab elsewhere: the default browser", QWebEnginePage::OpenLinkInNewTab, elsewhere},
        {"a new window on a service: its tab", QWebEnginePage::OpenLinkInNewWindow, calendar},
        {"a new tab on a service: its tab", QWebEnginePage::OpenLinkInNewTab, calendar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->NxPageControl1->setActivePage(form->tsGMail);
        forgetDefaultBrowserCalls();
        ASSERT_TRUE(loadTestPage(
            mail, mailHost, "/links",
            page("<a href='" + c.link + "' style='display:block;height:100vh'>链接</a>")));
        ASSERT_TRUE(waitUntilPainted(mail, {300, 200}, pageColour));
        QMenu* menu = contextMenuAt(mail, {300, 200});
        ASSERT_TRUE(menu);
        QAction* open = mail.view().page()->action(c.action);
        ASSERT_TRUE(menu->actions().contains(open));
        open->trigger();
        menu->close();
        if (&c.link == &elsewhere) {
            EXPECT_TRUE(eventsBring([] { return !defaultBrowserCalls().isEmpty(); }));
            EXPECT_EQ(defaultBrowserCalls(), QStringList{QString::fromStdString(elsewhere)});
        } else {
            EXPECT_TRUE(eventsBring(
                [&] { return form->NxPageControl1->ActivePage() == form->tsCalendar; }));
        }
        EXPECT_TRUE(shownPopups().empty());
    }
}

TEST_F(BrowserControls, AMisspelledWordInATextFieldGetsSuggestions) {
    QWebEngineProfile* profile = browser(0).view().page()->profile();
    ASSERT_TRUE(profile->isSpellCheckEnabled());
    ASSERT_TRUE(profile->spellCheckLanguages().contains("en-US"));
    TEmbeddedWB& mail = browser(0);
    ASSERT_TRUE(loadTestPage(
        mail, mailHost, "/compose",
        page("<textarea id='text' spellcheck='true' style='font-size:40px;width:90%;height:300px'>"
             "</textarea>")));
    ASSERT_TRUE(waitUntilPainted(mail, {5, 400}, pageColour));
    // Typed as the editor takes typing, whether or not the test's window has the keyboard.
    runScript(mail, "document.getElementById('text').focus();"
                    "document.execCommand('insertText', false, 'wrold ')");
    // The engine marks the word a moment after it was typed.
    QWebEngineContextMenuRequest* request = nullptr;
    EXPECT_TRUE(eventsBring(
        [&] {
            QMenu* menu = contextMenuAt(mail, {40, 30});
            request = mail.view().lastContextMenuRequest();
            if (menu)
                menu->close();
            return request && !request->spellCheckerSuggestions().isEmpty();
        },
        std::chrono::seconds(45)));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->misspelledWord(), "wrold");
    EXPECT_TRUE(request->spellCheckerSuggestions().contains("world"))
        << request->spellCheckerSuggestions().join(", ").toStdString();
}
