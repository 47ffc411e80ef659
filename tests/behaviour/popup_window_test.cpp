/*
 * Drives real clicks in pages served by local fake servers and checks where a page's new window
 * ends up (a popup of the program, the default browser or a service's tab) and how a popup shows,
 * names and closes itself. Most cases take one path: clickablePage builds a page, clickInMailPage
 * loads it in the mail browser and clicks it, waitForPopup picks up the window, and the case then
 * reads the server's recorded requests, the popup's page or its widgets. The server's pages and
 * requests and the list of popups are reached through global functions, so cases that loop close
 * their popups before the next round. Popups expected to delete themselves are held in a QPointer,
 * whose turning null is the evidence that they went.
 */
#include "dialog_answerer.h"
#include "fake_tls_server.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "program_log_capture.h"
#include "service_hosts.h"
#include "shown_popups.h"
#include "web/browser/popup_window.h"
#include "web/popups/origin_line.h"
#include "web/profile/web_context.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#include <optional>

namespace {
// Held as strings so that they join to literals with + in the addresses below.
const std::string mailHost = MailHost;
const std::string signInHost = SignInHost;
// Has to equal the #8c8 background in clickablePage, which CSS reads as #88cc88: waitUntilPainted
// compares exactly, so changing only one of the two makes every clickWhenPainted time out.
const QColor clickable(0x88, 0xcc, 0x88);

// A page whose every pixel is one element that does what the given attributes say on a click.
std::string clickablePage(const std::string& tag, const std::string& attributes,
                          const std::string& script = "") {
    // The element fills the viewport, so a click at any point lands on it. PresentedFlag goes in
    // ahead of the case's own script because clickWhenPainted waits for the flag it sets. The
    // attributes are pasted in as they are, so their quoting must already be valid HTML.
    return "<html><head><meta charset='utf-8'><title>页</title></head><body style='margin:0'><" +
           tag + " " + attributes +
           " style='display:block;width:100%;height:100vh;background:#8c8'>点这里</" + tag + ">" +
           "<script>" + PresentedFlag + script + "</script></body></html>";
}

// A window name of its own: a window.open() naming a window already open loads that window.
std::string popupOnClick(const std::string& url, const std::string& name = "popup") {
    // The script sits in a double-quoted attribute and its arguments in single quotes, so neither
    // kind of quote may occur in url or name. The size matters to the cases: in clickCases a
    // foreign host asked for with it opens as a popup, while a plain link to that host goes to the
    // default browser.
    return "onclick=\"window.open('" + url + "', '" + name + "', 'width=500,height=400')\"";
}

// A real click on the page once it has drawn and knows it is on the screen: the engine drops a
// click before that, for good.
bool clickWhenPainted(QWebEngineView& view) {
    // Inside every window used here, the smallest being 450 pixels wide or 400 high.
    const QPoint point(100, 100);
    // Cheapest condition first: colour on the screen, then a widget to click, then the page's own
    // word. A page with neither PresentedFlag nor PresentedFromFrames never gives that word, so
    // this returns false after the wait.
    if (!waitUntilPainted(view, point, clickable) || !view.focusProxy() ||
        !waitUntilPresented(view))
        return false;
    // Mouse input for a page goes to the view's focus proxy, the widget the engine renders into; a
    // click sent to the view itself would not reach the page.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, point);
    return true;
}
} // namespace

// Fixture of all the cases here: a shown form whose EmbeddedWB1 plays the mail tab, with helpers
// to click in it, wait for popups and look up what the server was asked for.
class PopupWindows : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        showForm();
    }

    // Serves the page on the mail host in the mail browser and clicks it. A white page comes
    // first, so that a frame left from the page before cannot pass for the new one's.
    void clickInMailPage(const std::string& html) {
        // A failed ASSERT leaves only this helper, not the test that called it. Loops wrap the
        // call in ASSERT_NO_FATAL_FAILURE for that reason; other callers go on and stop at their
        // own check for the popup.
        ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/blank",
                                 "<body style='background:#fff'></body>"));
        ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, QPoint(100, 100), Qt::white));
        ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/opener", html));
        ASSERT_TRUE(clickWhenPainted(form->EmbeddedWB1->view()));
    }

    // count is the total on the screen, not the number of new ones. The wait ends at count or
    // more, but the result is null unless there are exactly count, so an unexpected extra popup
    // fails the caller as a missing one does.
    PopupWindow* waitForPopup(std::size_t count = 1) {
        processEventsUntil([&] { return shownPopups().size() >= count; });
        const auto popups = shownPopups();
        return popups.size() == count ? popups.back() : nullptr;
    }

    // The first recorded request that matches host and target exactly, query included: asking for
    // "/signin" does not find "/signin?from=mail". It is returned by value, and empty when there
    // is none, which the cases use to show that nothing was fetched.
    static std::optional<RecordedRequest> requestFor(const std::string& host,
                                                     const std::string& target) {
        for (const RecordedRequest& request : fakeServer().requests()) {
            if (request.host == host && request.target == target)
                return request;
        }
        return std::nullopt;
    }
};

TEST_F(PopupWindows, ASignInPopupHasTheSessionAnswersItsOpenerAndClosesWhenItIsDone) {
    // The session's cookie, set as the sign-in page of an earlier visit would set it.
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, signInHost, "/session",
                             "<script>document.cookie = 'sid=s3cret; path=/';</script>"));
    // The popup listens before it posts, so the opener's answer cannot arrive unheard. The
    // exchange runs in a fixed order: the popup posts 'signed-in', the opener keeps it in
    // window.received and answers 'done' through e.source, and the popup closes itself.
    fakeServer().setPage(signInHost, "/signin",
                         "<html><head><title>登录</title></head><body>登录<script>"
                         "window.addEventListener('message', function(e) {"
                         "  if (e.data === 'done') window.close(); });"
                         "window.opener.postMessage('signed-in', '*');"
                         "</script></body></html>");
    clickInMailPage(
        clickablePage("div", popupOnClick("http://" + signInHost + "/signin?from=mail"),
                      "window.addEventListener('message', function(e) {"
                      "  window.received = e.data; e.source.postMessage('done', '*'); });"));

    // The popup closes and deletes itself during the case, so a plain pointer would dangle by the
    // last check on it.
    const QPointer<PopupWindow> popup = waitForPopup();
    ASSERT_TRUE(popup) << "one popup of the program's own";
    EXPECT_TRUE(defaultBrowserCalls().isEmpty());
    ASSERT_TRUE(
        eventsBring([&] { return requestFor(signInHost, "/signin?from=mail").has_value(); }));
    // The cookie was set by a page in the tab, so the popup can send it only if both use one
    // profile.
    EXPECT_EQ(requestFor(signInHost, "/signin?from=mail")->cookie, "sid=s3cret")
        << "the popup is on the session's profile";
    // Until the message is in, the script gives an empty string, so this asks again and again
    // rather than once.
    EXPECT_TRUE(eventsBring([&] {
        return runScript(*form->EmbeddedWB1, "window.received || ''").toString() == "signed-in";
    })) << "the message reached the opener";
    EXPECT_TRUE(eventsBring([&] { return popup.isNull(); })) << "window.close() closes the popup";
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);
}

TEST_F(PopupWindows, APopupIsTitledAndNamedWithItsHostAndPageAndSizedAsAskedOverTheMainWindow) {
    fakeServer().setPage(signInHost, "/titled", "<title>标题</title>");
    clickInMailPage(clickablePage("div", popupOnClick("http://" + signInHost + "/titled")));
    PopupWindow* popup = waitForPopup();
    ASSERT_NE(popup, nullptr);
    const QString expectedTitle = QString::fromStdString(signInHost + " - 标题");
    // The window is up before its page has loaded, so the title is waited for. It is host first,
    // then the page's title; the accessible name below is the page's title alone.
    EXPECT_TRUE(eventsBring([&] { return popup->windowTitle() == expectedTitle; }))
        << popup->windowTitle().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(popup)->text(QAccessible::Name),
              QStringLiteral("标题"))
        << "a screen reader names it by its page";
    // The 500 by 400 that popupOnClick asks for is the size of the whole popup widget, origin line
    // included, not of the page in it.
    EXPECT_EQ(popup->size(), QSize(500, 400));
    // Only the centre has to lie over the main window; the popup's edges may reach past it.
    EXPECT_TRUE(form->window().frameGeometry().contains(popup->frameGeometry().center()));
}

namespace {
// Where a clicked new window is expected to end up.
enum class Opens { Popup, DefaultBrowser };

// One click and its expected outcome. host and target repeat the address already inside attributes
// and must agree with it, because the test finds the request by them; a mismatch would let the
// default browser case pass without proving anything.
struct ClickCase {
    const char* what;
    std::string tag;
    std::string attributes;
    std::string host;
    // Path and query, in the form the server records them.
    std::string target;
    Opens opens;
};

// The last two cases share a host and differ in how the window is asked for: window.open with a
// size gives a popup, a plain link gives the default browser.
std::vector<ClickCase> clickCases() {
    const std::string portal = "http://" + std::string(PortalHost);
    const std::string tasks = "http://" + std::string(TaskListHost);
    return {
        {"a new-window link on a service host that routing does not take", "a",
         "target='_blank' href='" + portal + "/search?q=pelorin'", PortalHost, "/search?q=pelorin",
         Opens::Popup},
        {"a new-window link to the task list", "a", "target='_blank' href='" + tasks + "/app/list'",
         TaskListHost, "/app/list", Opens::Popup},
        {"a new-window link to the sign-in host", "a",
         "target='_blank' href='http://" + signInHost + "/o/oauth'", signInHost, "/o/oauth",
         Opens::Popup},
        {"a new-window link to the mail page's own service, as a message opened in a window", "a",
         "target='_blank' href='http://" + mailHost + "/mail/u/0/?view=pt&th=1'", mailHost,
         "/mail/u/0/?view=pt&th=1", Opens::Popup},
        {"a popup with window features elsewhere", "div",
         popupOnClick("http://elsewhere.example/oauth"), "elsewhere.example", "/oauth",
         Opens::Popup},
        {"a new-window link elsewhere", "a", "target='_blank' href='http://elsewhere.example/page'",
         "elsewhere.example", "/page", Opens::DefaultBrowser},
    };
}
} // namespace

TEST_F(PopupWindows, AClickedNewWindowOpensHereWhenItNeedsTheSessionElseInTheDefaultBrowser) {
    for (const ClickCase& test : clickCases()) {
        SCOPED_TRACE(test.what);
        // Without this and the next line a request or call from the round before could pass for
        // this one's.
        fakeServer().clearRequests();
        forgetDefaultBrowserCalls();
        ASSERT_NO_FATAL_FAILURE(clickInMailPage(clickablePage(test.tag, test.attributes)));
        if (test.opens == Opens::Popup) {
            QPointer<PopupWindow> popup = waitForPopup();
            ASSERT_TRUE(popup);
            EXPECT_TRUE(
                eventsBring([&] { return requestFor(test.host, test.target).has_value(); }));
            EXPECT_TRUE(defaultBrowserCalls().isEmpty());
            popup->close();
            // The popup must be gone before the next round, since waitForPopup counts all that are
            // shown and would settle for the old one.
            ASSERT_TRUE(eventsBring([&] { return popup.isNull(); }));
        } else {
            // The call is waited for first; only after it do the checks that follow, one call, no
            // popup and no fetch by the engine, mean anything.
            ASSERT_TRUE(eventsBring([] { return !defaultBrowserCalls().isEmpty(); }));
            EXPECT_EQ(defaultBrowserCalls().size(), 1);
            EXPECT_TRUE(shownPopups().empty());
            EXPECT_FALSE(requestFor(test.host, test.target));
        }
        EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);
    }
}

TEST_F(PopupWindows, WithoutAClickNothingOpens) {
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/opener", clickablePage("div", "")));
    // Both kinds of window are tried, one with features and one without. The closing 1 makes the
    // script's result a plain number instead of a window.
    runScript(*form->EmbeddedWB1,
              QString::fromStdString("window.open('http://" + signInHost +
                                     "/signin', 'x', 'width=500,height=400');"
                                     "window.open('http://" +
                                     std::string(PortalHost) + "/search?q=x'); 1"));
    // The log line is the sign that each request was dealt with, so the absences checked after it
    // are not merely early. It names the address without its query: "/search?q=x" is looked for as
    // "/search".
    for (const std::string& address :
         {"http://" + signInHost + "/signin", "http://" + std::string(PortalHost) + "/search"})
        ASSERT_TRUE(programLogs(QString::fromStdString("new window " + address + " dropped")));
    EXPECT_TRUE(shownPopups().empty());
    EXPECT_TRUE(defaultBrowserCalls().isEmpty());
    EXPECT_FALSE(requestFor(signInHost, "/signin"));
    EXPECT_FALSE(requestFor(PortalHost, "/search?q=x"));
}

TEST_F(PopupWindows, APopupsOwnNewWindowsGoWhereTheTabsWouldSend) {
    const std::string nested = "http://elsewhere.example/nested";
    // The inner window needs a name other than the default "popup", which the first window already
    // bears; with that name the click would load the first window again and no second would open.
    fakeServer().setPage(signInHost, "/first",
                         clickablePage("div", popupOnClick(nested, "nested")));
    clickInMailPage(clickablePage("div", popupOnClick("http://" + signInHost + "/first")));
    PopupWindow* first = waitForPopup();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(clickWhenPainted(first->view()));
    // Two in all: the first popup, still open, and the one it opened.
    ASSERT_NE(waitForPopup(2), nullptr) << "a popup's clicked popup opens another";
    EXPECT_TRUE(
        eventsBring([&] { return requestFor("elsewhere.example", "/nested").has_value(); }));

    // Relies on the second entry of the service table being the one shown on tsCalendar;
    // reordering the table breaks this case.
    const std::string routed = ServiceTable()[1].startAddress + "?eid=from-popup";
    first->view().page()->runJavaScript(QString::fromStdString("window.open('" + routed + "')"));
    ASSERT_TRUE(eventsBring([&] { return form->NxPageControl1->ActivePage() == form->tsCalendar; }))
        << "a routed address from a popup shows its service's page";
    // An absence: a fetch of the routed address would arrive within this.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_FALSE(requestFor(hostOf(routed), targetOf(routed)));
    // Still the same two: the routed address added no window of its own and closed neither.
    EXPECT_EQ(shownPopups().size(), 2u);
    EXPECT_TRUE(defaultBrowserCalls().isEmpty());
}

TEST_F(PopupWindows, AnOpenPopupGoesWithTheForm) {
    clickInMailPage(clickablePage("div", popupOnClick("http://" + signInHost + "/left-open")));
    const QPointer<PopupWindow> popup = waitForPopup();
    ASSERT_TRUE(popup);
    // No events are processed between this and the check, so the popup has to be deleted along
    // with the form; a deletion merely posted for later would fail.
    delete form;
    // Leaves no dangling pointer in the fixture for its later steps.
    form = nullptr;
    EXPECT_TRUE(popup.isNull()) << "before the profile, which outlives the form";
}

namespace {
// A draft in a window of its own that asks before it is left, as a mail's compose window does.
const std::string askingDraft = clickablePage(
    "div", "onclick='window.clicked = true'",
    "onbeforeunload = function(event) { event.preventDefault(); event.returnValue = ''; };");
} // namespace

TEST_F(PopupWindows, ClosingAPopupWhosePageAsksAsksFirstAndStayingKeepsIt) {
    fakeServer().setPage(mailHost, "/draft", askingDraft);
    clickInMailPage(clickablePage("div", popupOnClick("http://" + mailHost + "/draft")));
    const QPointer<PopupWindow> popup = waitForPopup();
    ASSERT_TRUE(popup);
    // The engine asks only once the user has acted on the page.
    ASSERT_TRUE(eventsBring([&] { return popup->view().url().path() == "/draft"; }));
    // The click both acts on the page and sets window.clicked. Waiting for that flag proves the
    // click arrived; without it the engine would close the page unasked and the case would fail
    // for the wrong reason.
    ASSERT_TRUE(clickWhenPainted(popup->view()));
    ASSERT_TRUE(
        eventsBring([&] { return runScript(popup->view(), "window.clicked === true").toBool(); }));
    // Staying comes first because it must leave the popup open for the second round; the other way
    // round there would be nothing left to close.
    for (const QString& answer : {QStringLiteral("留下"), QStringLiteral("离开")}) {
        SCOPED_TRACE(answer.toStdString());
        // Filled in by the answerer through references, and declared before it so that they
        // outlive it.
        QString question, site;
        QWidget* over = nullptr;
        // Runs while the dialog is up. The failed ASSERT would leave only this lambda, not the
        // test.
        DialogAnswerer answerer([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr) << dialog->metaObject()->className();
            question = box->text();
            site = box->informativeText();
            over = box->parentWidget();
            // Starts as the box itself, which stands for "no such button", and is replaced by the
            // button whose text matches. The call below is queued, so the box is answered after
            // this lambda has returned.
            QObject* answering = box;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer)
                    answering = button;
            }
            // A question without the answer is closed, so that the case ends.
            QMetaObject::invokeMethod(answering, answering == box ? "reject" : "click",
                                      Qt::QueuedConnection);
        });
        // As the window's close button asks.
        popup->close();
        ASSERT_TRUE(answerer.waitForDialog()) << "closed without a word";
        EXPECT_TRUE(question.contains(QStringLiteral("确定要离开此页吗？")))
            << question.toStdString();
        EXPECT_TRUE(site.contains(QString::fromStdString(mailHost))) << site.toStdString();
        // The question's parent is the popup, not the main window, so it is clear which page is
        // asking.
        EXPECT_EQ(over, popup.data()) << "over the window it is about";
        if (answer == QStringLiteral("留下")) {
            // Nothing to wait on: the window staying is the outcome.
            processEventsFor(std::chrono::milliseconds(800));
            ASSERT_TRUE(popup);
            EXPECT_TRUE(popup->isVisible());
            EXPECT_EQ(popup->view().url().path().toStdString(), "/draft");
        } else {
            // Leaving lets the close go through, and the popup then deletes itself.
            EXPECT_TRUE(eventsBring([&] { return popup.isNull(); }));
        }
    }
    // Needs a live page to answer: a script that gets no result gives an empty value, which
    // toInt() turns into 0, not 42.
    EXPECT_EQ(runScript(*form->EmbeddedWB1, "6 * 7").toInt(), 42) << "the tab's page answers";
}

TEST_F(PopupWindows, APdfAttachmentShowsInThePopupInsteadOfDownloading) {
    // On a host of the program's that routing leaves alone: a mail address would show the mail
    // page.
    fakeServer().setPage(PortalHost, "/attachment.pdf",
                         "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                         "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                         "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                         "trailer<</Root 1 0 R>>\n%%EOF\n");
    // Listens on the profile, so a download begun by any page on it counts, whether the tab's or
    // the popup's.
    QSignalSpy downloads(&webContext().profile(), &QWebEngineProfile::downloadRequested);
    // A download would ask where to save it; that question is refused should it come.
    DialogAnswerer refuse([](QWidget* dialog) { dialog->close(); }, DialogAnswerer::Every);
    clickInMailPage(clickablePage("a", "target='_blank' href='http://" + std::string(PortalHost) +
                                           "/attachment.pdf'"));
    PopupWindow* popup = waitForPopup();
    ASSERT_NE(popup, nullptr);
    // Ends on either outcome, so that a download is reported by the check below instead of by a
    // timeout here.
    ASSERT_TRUE(eventsBring(
        [&] { return popup->view().url().path() == "/attachment.pdf" || !downloads.isEmpty(); }));
    // An absence: a download of the shown file would start within this.
    processEventsFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(downloads.isEmpty()) << "the engine's viewer shows it";
    EXPECT_FALSE(refuse.seen());
}

namespace {
// The ways sites fill a window they opened blank (print views, compose windows).
struct BlankWrite {
    const char* what;
    // Statements that run with w as the window just opened; blankWriterPage pastes them after its
    // window.open call.
    const char* script;
};

// Each entry writes the same words, which the test compares exactly. The title in the first is no
// part of the body's text and so does not disturb the comparison. That first entry is also used on
// its own by the case that closes a blank popup.
const BlankWrite blankWrites[] = {
    {"document.write", "w.document.write('<title>打印</title><p>写进空白窗口</p>'); "
                       "w.document.close();"},
    {"body.innerHTML", "w.document.body.innerHTML = '<p>写进空白窗口</p>';"},
    {"textContent", "w.document.body.textContent = '写进空白窗口';"},
};

// Whose script opens the blank window and writes into it.
enum class Writer { TabPage, CrossOriginFrame, PopupPage };

struct WriterCase {
    const char* what;
    Writer writer;
};

const WriterCase writers[] = {
    {"the tab's page", Writer::TabPage},
    {"a cross-origin frame in the tab's page", Writer::CrossOriginFrame},
    {"a popup's page", Writer::PopupPage},
};

// A page that, on a click anywhere, opens a blank popup and writes into it.
std::string blankWriterPage(const BlankWrite& write) {
    // The window's name is left empty, so each click makes a new window rather than filling an
    // open one.
    return clickablePage("div", "onclick='openAndWrite()'",
                         std::string("function openAndWrite() {"
                                     "  var w = window.open('about:blank', '', "
                                     "'width=450,height=500'); ") +
                             write.script + " }");
}

// A page that a cross-origin frame fills, every click landing in the frame.
std::string framingPage(const std::string& frameAddress) {
    // The listener stands before the iframe so that it is in place when the frame reports its
    // first paint. The frame's page must carry PresentedFlag, as clickablePage's do, or
    // clickWhenPainted never clicks. With no border or margin, the frame also supplies the colour
    // waited for.
    return "<html><body style='margin:0'><script>" + PresentedFromFrames +
           "</script><iframe src='" + frameAddress +
           "' style='border:0;display:block;width:100vw;height:100vh'></iframe></body></html>";
}

// Gives an empty string while the document has no body, so it can be asked repeatedly from the
// moment the popup appears.
QString popupText(PopupWindow& popup) {
    return runScript(popup.view(), QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}
} // namespace

TEST_F(PopupWindows, APopupOpenedBlankAndWrittenIntoShowsWhatWasWrittenAndTheProgramLivesOn) {
    // Two schemes, three writers and three ways of writing make 18 rounds, each starting and
    // ending with no popup open.
    for (const std::string scheme : {"http", "https"}) {
        // The mail host and a host of another origin, each on the server for its scheme.
        const std::string other = scheme == "http" ? "elsewhere.example" : SecureHost;
        // Puts the page on the scheme's server and returns its address. The secure server takes a
        // path but no host, so "/writer", "/writer-frame" and "/writer-popup" must stay distinct
        // or one page would replace another.
        const auto serve = [&](const std::string& host, const std::string& path,
                               const std::string& html) {
            if (scheme == "http")
                fakeServer().setPage(host, path, html);
            else
                secureServer().setPage(path, html);
            return scheme + "://" + host + path;
        };
        for (const WriterCase& writer : writers) {
            for (const BlankWrite& write : blankWrites) {
                SCOPED_TRACE(scheme + ", from " + writer.what + ", " + write.what);
                std::string openingPage;
                if (writer.writer == Writer::TabPage) {
                    openingPage = blankWriterPage(write);
                } else if (writer.writer == Writer::CrossOriginFrame) {
                    openingPage =
                        framingPage(serve(other, "/writer-frame", blankWriterPage(write)));
                } else {
                    openingPage = clickablePage(
                        "div", popupOnClick(serve(other, "/writer-popup", blankWriterPage(write))));
                }
                // Does by hand what clickInMailPage does, because that helper always opens its
                // page over http and half the rounds need https.
                ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, mailHost, "/blank",
                                         "<body style='background:#fff'></body>"));
                ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, QPoint(100, 100), Qt::white));
                // Made after the blank page has come up and before the next load begins, so that
                // the load's end is not missed.
                QSignalSpy loaded(&form->EmbeddedWB1->view(), &QWebEngineView::loadFinished);
                form->EmbeddedWB1->view().load(
                    QUrl(QString::fromStdString(serve(mailHost, "/writer", openingPage))));
                ASSERT_TRUE(eventsBring([&] { return !loaded.isEmpty(); }));
                ASSERT_TRUE(clickWhenPainted(form->EmbeddedWB1->view()));
                // Stays null unless a popup does the writing; every popup then differs from it and
                // is taken as the written one.
                PopupWindow* opener = nullptr;
                if (writer.writer == Writer::PopupPage) {
                    opener = waitForPopup();
                    ASSERT_NE(opener, nullptr);
                    // The first click only opened the writing popup; this one, inside it, makes it
                    // open the blank window.
                    ASSERT_TRUE(clickWhenPainted(opener->view()));
                }
                QPointer<PopupWindow> written;
                ASSERT_TRUE(eventsBring([&] {
                    for (PopupWindow* popup : shownPopups()) {
                        if (popup != opener)
                            written = popup;
                    }
                    return !written.isNull();
                })) << "the blank popup opened";
                // written is checked on every look, since the popup may have deleted itself in the
                // meantime.
                EXPECT_TRUE(eventsBring([&] {
                    return written && popupText(*written) == "写进空白窗口";
                })) << "the popup shows what its opener wrote";
                EXPECT_EQ(runScript(*form->EmbeddedWB1, "6 * 7").toInt(), 42)
                    << "the tab's page still answers";
                for (PopupWindow* popup : shownPopups())
                    popup->close();
                ASSERT_TRUE(eventsBring([] { return shownPopups().empty(); }));
            }
        }
    }
}

TEST_F(PopupWindows, ABlankPopupClosedAsItOpensLeavesTheScreenAtOnceAndGoesWhenTheEngineIsDone) {
    // Closed as it opens, while the engine may still be working on its page: deleting that
    // page then took the program down.
    {
        SCOPED_TRACE("closed by the user");
        clickInMailPage(blankWriterPage(blankWrites[0]));
        // Returns as soon as the popup is on the screen, which is what lets the close below come
        // early.
        QPointer<PopupWindow> popup = waitForPopup();
        ASSERT_FALSE(popup.isNull());
        popup->close();
        // Checked with no event processed in between: the popup has to be hidden by close()
        // itself.
        EXPECT_TRUE(shownPopups().empty()) << "closed, it is off the screen at once";
        // Carries out any deleteLater() already posted. A popup that had asked for its deletion on
        // closing would be gone after this, so the next check shows that it holds that back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 5, 0)
        EXPECT_FALSE(popup.isNull()) << "its page lives while the engine lays it out";
#endif
        // Held back, not forgotten: the popup still has to be deleted once events run.
        EXPECT_TRUE(eventsBring([&] { return popup.isNull(); })) << "then it goes";
        EXPECT_EQ(runScript(*form->EmbeddedWB1, "6 * 7").toInt(), 42) << "the tab's page answers";
    }
    {
        SCOPED_TRACE("closed by its opener's script");
        // Opening, writing and closing all happen within one click. window.opened is set before
        // the write, so it is on record even though the window goes at once.
        clickInMailPage(clickablePage(
            "div", "onclick='openAndClose()'",
            "function openAndClose() {"
            "  var w = window.open('about:blank', '', 'width=450,height=500');"
            "  window.opened = !!w; w.document.write('<p>写进空白窗口</p>'); w.close(); }"));
        // The window may come and go between two looks at the screen, so the page's own flag, not
        // waitForPopup, shows that it existed.
        EXPECT_TRUE(eventsBring([&] {
            return runScript(*form->EmbeddedWB1, "window.opened === true").toBool();
        })) << "the page had its window";
        EXPECT_TRUE(eventsBring([] { return popupWindows().empty(); })) << "the window went";
        EXPECT_EQ(runScript(*form->EmbeddedWB1, "6 * 7").toInt(), 42) << "the tab's page answers";
    }
}

namespace {
// A sign-in form that calls itself another site's, as a third party's page would make one.
const std::string fakeSignIn = "<title>登录 - accounts.google.com</title><form>"
                               "<input name=user><input type=password name=pass></form>";

// A script a framed page runs to open a window that passes itself off as another site's. It is
// pasted into a double-quoted onclick, so it must contain no double quote.
struct ForeignPopupCase {
    const char* what;
    // Run on a click in the cross-origin frame.
    std::string script;
};

std::vector<ForeignPopupCase> foreignPopupCases() {
    // Begins with the empty window name, so it supplies both the second and the third argument of
    // window.open.
    const std::string features = "'', 'width=450,height=400'";
    // Puts 300 em spaces ahead of the title's words. The doubled backslash leaves the escape for
    // the page's script to read, and the trailing + joins it to the string that follows.
    const std::string padding = "'\\u2003'.repeat(300) + ";
    return {
        {"a blob the frame made", "window.open(window.URL.createObjectURL(new Blob(['" +
                                      fakeSignIn + "'], {type: 'text/html;charset=utf-8'})), " +
                                      features + ")"},
        {"a blob whose title is padded to push the host out of sight",
         "window.open(window.URL.createObjectURL(new Blob(['<title>' + " + padding +
             "'登录 - accounts.google.com</title>'], {type: 'text/html;charset=utf-8'})), " +
             features + ")"},
        {"a blank window the frame writes into", "var w = window.open('about:blank', " + features +
                                                     "); w.document.write('" + fakeSignIn +
                                                     "'); w.document.close()"},
        {"a blank window the frame fills without writing",
         "var w = window.open('about:blank', " + features +
             "); w.document.title = '登录 - accounts.google.com';"
             " w.document.body.innerHTML = '<form><input type=password></form>'"},
        {"a data address, which the engine keeps blank",
         "window.open('data:text/html,<title>accounts.google.com</title>', " + features + ")"},
    };
}

// Searches the popup's children at any depth; null when there is no such line, which callers check
// before using it.
OriginLine* originLineOf(PopupWindow& popup) {
    return popup.findChild<OriginLine*>();
}
} // namespace

TEST_F(PopupWindows, APopupAFrameOpensNamesTheFramesOriginWhereThePageCannotHideIt) {
    const std::string frameOrigin = "http://elsewhere.example";
    for (const ForeignPopupCase& test : foreignPopupCases()) {
        SCOPED_TRACE(test.what);
        fakeServer().setPage("elsewhere.example", "/offer",
                             clickablePage("div", "onclick=\"" + test.script + "\""));
        // The tab's page is on the mail host and the frame in it on another, so an origin taken
        // from the tab instead of the frame shows up as a wrong name.
        ASSERT_NO_FATAL_FAILURE(clickInMailPage(framingPage(frameOrigin + "/offer")));
        const QPointer<PopupWindow> popup = waitForPopup();
        ASSERT_TRUE(popup);
        OriginLine* line = originLineOf(*popup);
        ASSERT_NE(line, nullptr);
        // Both are waited for together, since they may settle only after the popup is shown. The
        // title must start with the frame's host, whatever the page calls itself or pads its title
        // with.
        EXPECT_TRUE(eventsBring([&] {
            return line->origin() == QString::fromStdString(frameOrigin) &&
                   popup->windowTitle().startsWith(QStringLiteral("elsewhere.example"));
        })) << "origin line "
            << line->origin().toStdString() << ", title "
            << popup->windowTitle().left(80).toStdString();
        EXPECT_FALSE(popup->windowTitle().startsWith(QStringLiteral("登录")));
        EXPECT_FALSE(line->origin().contains(QStringLiteral("mail"))) << "not the page around it";
        EXPECT_EQ(line->mapTo(popup, QPoint(0, 0)).y(), 0) << "at the top";
        EXPECT_GE(popup->view().mapTo(popup, QPoint(0, 0)).y(), line->height())
            << "above the page, which cannot draw over it";
        popup->close();
        ASSERT_TRUE(eventsBring([&] { return popup.isNull(); }));
    }
}

TEST_F(PopupWindows, TheOriginLineFollowsThePopupAcrossSitesAndCutsALongOriginInTheMiddle) {
    const std::string longHost = std::string(60, 'a') + ".example";
    secureServer().setPage("/start", "<title>开始</title>开始");
    fakeServer().setPage(longHost, "/far", "<title>远处</title>远处");
    clickInMailPage(
        clickablePage("div", popupOnClick("https://" + std::string(SecureHost) + "/start")));
    const QPointer<PopupWindow> popup = waitForPopup();
    ASSERT_TRUE(popup);
    OriginLine* line = originLineOf(*popup);
    ASSERT_NE(line, nullptr);
    // Scheme and host only: the path "/start" is no part of the origin.
    EXPECT_TRUE(eventsBring([&] {
        return line->origin() == QStringLiteral("https://%1").arg(SecureHost);
    })) << line->origin().toStdString();

    // Sent on before its first page is in, the popup would go there instead.
    ASSERT_TRUE(
        eventsBring([&] { return popup->view().page()->title() == QStringLiteral("开始"); }));
    popup->view().page()->runJavaScript(
        QString::fromStdString("location.href = 'http://" + longHost + "/far'"));
    const QString farOrigin = QString::fromStdString("http://" + longHost);
    // origin() holds the whole address; text(), looked at further down, is what is drawn and may
    // be shortened.
    ASSERT_TRUE(eventsBring([&] { return line->origin() == farOrigin; }))
        << line->origin().toStdString();
    EXPECT_TRUE(eventsBring([&] {
        return popup->windowTitle() == QString::fromStdString(longHost + " - 远处");
    })) << popup->windowTitle().toStdString();

    popup->resize(300, 300);
    // The line gets its new width through the layout, so this comes before its text is read.
    ASSERT_TRUE(eventsBring([&] { return line->width() <= 300; }));
    // The ellipsis replaces the middle: the scheme with the start of the host and the host's
    // ending both stay readable, and the text has to fit the width the line has for it.
    EXPECT_TRUE(line->text().contains(QChar(0x2026))) << line->text().toStdString();
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("http://aaa")));
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(".example")));
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus) << "Tab never stops in it";
}

namespace {
// A host as written in an address and as the program is expected to show it.
struct ShownHostCase {
    const char* what;
    std::string host; // as the address has it
    QString shown;
};

// The first name is shown decoded; the second, which mixes scripts within one label, keeps its
// xn-- form so that it cannot be read as the name it resembles.
const ShownHostCase shownHostCases[] = {
    {"a host in one script", "xn--fsqu00a.com", QStringLiteral("例子.com")},
    {"Cyrillic o in a Latin name, a look-alike of the sign-in", "accounts.xn--ggle-55da.com",
     QStringLiteral("accounts.xn--ggle-55da.com")},
};
} // namespace

TEST_F(PopupWindows, APopupAndItsDialogsNameALookAlikeHostInItsXnForm) {
    for (const ShownHostCase& test : shownHostCases) {
        SCOPED_TRACE(test.what);
        fakeServer().setPage(test.host, "/signin", "<title>登录</title>登录");
        ASSERT_NO_FATAL_FAILURE(
            clickInMailPage(clickablePage("div", popupOnClick("http://" + test.host + "/signin"))));
        const QPointer<PopupWindow> popup = waitForPopup();
        ASSERT_TRUE(popup);
        OriginLine* line = originLineOf(*popup);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(eventsBring([&] {
            return popup->windowTitle() == test.shown + QStringLiteral(" - 登录");
        })) << popup->windowTitle().toStdString();
        // The line, the window's title and the dialog below must all give the host in the same
        // form.
        EXPECT_EQ(line->origin().toStdString(), ("http://" + test.shown).toStdString());

        QString site;
        // In place before the script runs, because alert() holds the page's script until its
        // dialog is answered and runScript waits for that script.
        DialogAnswerer answerer([&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                site = box->informativeText();
            // Any dialog is accepted, even one that is no message box, so that the page is not
            // left waiting; site then stays empty and the comparison below fails.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        runScript(popup->view(), QStringLiteral("alert('请输入密码'); 'after'"));
        ASSERT_TRUE(answerer.waitForDialog());
        EXPECT_EQ(site.toStdString(), ("此消息来自 " + test.shown).toStdString());
        popup->close();
        ASSERT_TRUE(eventsBring([&] { return popup.isNull(); }));
    }
}
