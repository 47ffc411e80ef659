#include "dialog_answerer.h"
#include "dialog_place.h"
#include "fake_tls_server.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "tray/t_cool_tray_icon.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#include <iostream>
#include <map>

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace {
const std::string mailHost = MailHost;

// A page whose whole top is one green link (or block with a click handler), for a real click.
// Counts in window.clicks the presses that reached the page and sets window.presented once it
// is on the screen, a frame's passed on to its parent.
std::string clickablePage(const std::string& inside) {
    return "<html><body style='margin:0'>" + inside + "<script>" + PresentedFlag +
           PresentedFromFrames +
           "window.clicks = 0;"
           "addEventListener('pointerdown', function () { window.clicks++;"
           "  if (parent !== window) parent.postMessage('clicked', '*'); }, true);"
           "addEventListener('message', function (e) { if (e.data == 'clicked') window.clicks++; "
           "});"
           "</script></body></html>";
}

std::string greenBlock(const std::string& tag, const std::string& attributes) {
    return "<" + tag + " id='target' " + attributes +
           " style='display:block;width:400px;height:300px;background:#8c8'>go</" + tag + ">";
}

enum class Answer { None, Open, Cancel };

struct ExternalLinkCase {
    const char* what;
    std::string page;
    bool click;
    Answer answer;
    QStringList opened;
    std::string question; // what the question must say; empty: no question at all
};

std::vector<ExternalLinkCase> externalLinkCases() {
    const std::string frameHost = "frames.example";
    return {
        {"an ssh link, the user says no",
         clickablePage(greenBlock("a", "href='ssh://x'")),
         true,
         Answer::Cancel,
         {},
         mailHost + " 想要打开 ssh 链接"},
        {"a mailto link, the user says yes",
         clickablePage(greenBlock("a", "href='mailto:someone@example.org'")),
         true,
         Answer::Open,
         {"mailto:someone@example.org"},
         mailHost + " 想要打开 mailto 链接"},
        {"any scheme, through location.href in a click handler",
         clickablePage(greenBlock("div", "onclick=\"location.href='foo-bar:thing'\"")),
         true,
         Answer::Open,
         {"foo-bar:thing"},
         mailHost + " 想要打开 foo-bar 链接"},
        {"a click in a third-party frame",
         clickablePage("<iframe src='http://" + frameHost +
                       "/frame' style='border:0;width:400px;height:300px'></iframe>"),
         true,
         Answer::Cancel,
         {},
         frameHost + "（" + mailHost + " 中的一个框架）想要打开 ssh 链接"},
        {"script without a click",
         clickablePage("<script>setTimeout(function(){ location.href = 'ssh://x'; }, 0);</script>"),
         false,
         Answer::None,
         {},
         ""},
    };
}
} // namespace

namespace {
// Opens an address in the mail page's browser and waits for the load to end; its outcome.
bool loadAndWait(TEmbeddedWB& browser, const QString& address) {
    QSignalSpy finished(&browser.view(), &QWebEngineView::loadFinished);
    browser.view().load(QUrl(address));
    processEventsUntil([&] { return !finished.isEmpty(); });
    return !finished.isEmpty() && finished.first().first().toBool();
}
} // namespace

class WebSafety : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        fakeServer().setPage(
            "frames.example", "/frame",
            clickablePage(greenBlock("div", "onclick=\"location.href='ssh://from-frame'\"")));
    }

    // Clicks the green block once the page (or the frame that fills it) is on the screen, again
    // only while the page has not had the click: a click it had is not repeated, however slow
    // its outcome, as a second one would ask a second question. The render widget is looked up
    // for each click: a page loaded anew may get another one, and the one before still shows
    // the same green.
    void clickUntil(const std::function<bool()>& reacted) {
        QWebEngineView& view = form->EmbeddedWB1->view();
        ASSERT_TRUE(waitUntilPainted(view, QPoint(100, 100), QColor(0x88, 0xcc, 0x88)));
        ASSERT_TRUE(waitUntilPresented(view)) << "the page never said it was on the screen";
        const auto pageHasTheClick = [&] {
            return runScript(view, QStringLiteral("window.clicks || 0")).toInt() > 0;
        };
        for (int attempt = 0; attempt < 5 && !reacted() && !pageHasTheClick(); ++attempt) {
            ASSERT_NE(view.focusProxy(), nullptr);
            QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(100, 100));
            processEventsUntil([&] { return reacted() || pageHasTheClick(); },
                               std::chrono::seconds(2));
        }
    }

    // Results a page script puts into window.results, once all the names have one.
    QVariantMap waitForResults(const QStringList& names) {
        QVariantMap results;
        processEventsUntil([&] {
            results = runScript(*form->EmbeddedWB1, QStringLiteral("window.results || {}")).toMap();
            return std::all_of(names.begin(), names.end(),
                               [&](const QString& name) { return results.contains(name); });
        });
        return results;
    }
};

TEST_F(WebSafety, AnotherProgramsAddressOpensOnlyOnTheUsersYes) {
    for (const ExternalLinkCase& link : externalLinkCases()) {
        SCOPED_TRACE(link.what);
        forgetDefaultBrowserCalls();
        QString question;
        bool defaultIsNo = false;
        DialogAnswerer answerer([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr) << dialog->metaObject()->className();
            question = box->text();
            defaultIsNo = box->defaultButton() && box->defaultButton()->text() == "取消";
            const QString wanted = link.answer == Answer::Open ? "打开" : "取消";
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == wanted)
                    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
            }
        });
        ASSERT_TRUE(loadTestPageAnew(*form->EmbeddedWB1, mailHost, "/external", link.page));
        if (link.click)
            clickUntil([&] { return answerer.seen(); });
        if (!link.question.empty()) {
            ASSERT_TRUE(answerer.waitForDialog());
            EXPECT_TRUE(question.contains(QString::fromStdString(link.question)))
                << question.toStdString();
            EXPECT_TRUE(defaultIsNo) << "no is the default";
        }
        // An absence where nothing is to open: a call to the default browser would come within
        // this.
        processEventsFor(std::chrono::milliseconds(link.opened.isEmpty() ? 800 : 0));
        processEventsUntil([&] { return defaultBrowserCalls().size() >= link.opened.size(); },
                           std::chrono::seconds(5));
        EXPECT_EQ(defaultBrowserCalls().join(' ').toStdString(),
                  link.opened.join(' ').toStdString());
        EXPECT_EQ(answerer.seen(), !link.question.empty());
    }
}

namespace {
// An address that reads "…gpj.exe" and "txt.exe" backwards when its direction overrides act,
// and runs on far past any dialog's edge.
const QString reorderingAddressScript =
    QStringLiteral("'foo://x/%E2%80%AEtxt.exe?\\u202egpj.exe&' + 'A'.repeat(5000)");
const QString reorderingAddress =
    QStringLiteral("foo://x/%E2%80%AEtxt.exe?%E2%80%AEgpj.exe&") + QString(5000, u'A');
} // namespace

TEST_F(WebSafety, AnotherProgramsAddressShowsWhatOpensInAQuestionThatFitsTheScreen) {
    QString question;
    QRect screen, dialogFrame, openButton;
    DialogAnswerer answerer([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr) << dialog->metaObject()->className();
        question = box->text();
        screen = dialog->screen()->availableGeometry();
        dialogFrame = dialog->frameGeometry();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "打开") {
                openButton = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
            }
        }
    });
    ASSERT_TRUE(loadTestPage(
        *form->EmbeddedWB1, mailHost, "/reordering",
        clickablePage(greenBlock(
            "div", "onclick=\"location.href = " + reorderingAddressScript.toStdString() + "\""))));
    clickUntil([&] { return answerer.seen(); });
    ASSERT_TRUE(answerer.waitForDialog());
    const QString shown = QString(question).remove(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("foo://x/%E2%80%AEtxt.exe?%E2%80%AEgpj.exe&AAA")))
        << question.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("AAA…AAA"))) << "the middle is cut";
    for (char32_t c : question.toUcs4())
        EXPECT_NE(QChar::category(c), QChar::Other_Format) << "shown as is: " << int(c);
    EXPECT_TRUE(screen.contains(dialogFrame)) << dialogFrame.width() << "×" << dialogFrame.height()
                                              << " on " << screen.width() << "×" << screen.height();
    EXPECT_TRUE(!openButton.isEmpty() && screen.contains(openButton)) << "打开 is on the screen";
    ASSERT_TRUE(eventsBring([&] { return !defaultBrowserCalls().isEmpty(); }));
    EXPECT_EQ(defaultBrowserCalls().join(' ').toStdString(), reorderingAddress.toStdString())
        << "the whole address opens";
}

TEST_F(WebSafety, AnotherProgramsAddressAskedForInTheTrayBringsItsPageBackFirst) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "needs the test desktop's tray";
    // The click allows the page to ask for a few seconds; it asks once it is out of sight, put
    // away for another page and the window into the tray.
    ASSERT_TRUE(loadTestPage(
        *form->EmbeddedWB1, mailHost, "/later",
        clickablePage(greenBlock("div", "onclick='window.clicked = true'") +
                      "<script>document.addEventListener('visibilitychange', function() {"
                      "  if (document.hidden && window.clicked) location.href = 'ssh://later';"
                      "});</script>")));
    DialogPlace place;
    DialogAnswerer answerer([&](QWidget* dialog) {
        place = placeOf(*dialog, *form);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    clickUntil([&] { return runScript(*form->EmbeddedWB1, "window.clicked === true").toBool(); });
    form->EmbeddedWB2->Tag = 1; // as after its first show: showing its tab loads nothing
    form->NxPageControl1->setActivePage(form->tsCalendar);
    form->CoolTrayIcon1->HideToTray();
    ASSERT_TRUE(eventsBring([&] { return !form->Visible() || answerer.seen(); }));
    ASSERT_FALSE(answerer.seen()) << "asked before the window was in the tray";
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_TRUE(place.windowShown);
    EXPECT_TRUE(place.overTheWindow);
    EXPECT_EQ(place.activePage, form->tsGMail);
    EXPECT_TRUE(defaultBrowserCalls().isEmpty());
}

TEST_F(WebSafety, TheProgramsOwnResourcesAreNotReachableFromPages) {
    ASSERT_TRUE(loadTestPage(
        *form->EmbeddedWB1, mailHost, "/qrc",
        "<html><body><script>window.results = {};"
        "var image = new Image();"
        "image.onload = function() { window.results.image = 'loaded'; };"
        "image.onerror = function() { window.results.image = 'refused'; };"
        "image.src = 'qrc:/icons/pelorin-16.png';"
        "fetch('qrc:/icons/pelorin-16.png').then(function() { window.results.fetch = 'loaded'; },"
        "  function() { window.results.fetch = 'refused'; });"
        "</script></body></html>"));
    const QVariantMap results = waitForResults({"image", "fetch"});
    EXPECT_EQ(results.value("image").toString().toStdString(), "refused");
    EXPECT_EQ(results.value("fetch").toString().toStdString(), "refused");
}

namespace {
struct PermissionCase {
    const char* name;
    const char* request; // script that ends with answer(NAME, outcome)
    const char* outcome;
    // What engines after 6.8 report for the same refusal, where it differs: Qt WebEngine 6.11
    // ends a denied camera or microphone, and a screen capture with no source chosen, in
    // AbortError.
    const char* laterOutcome = nullptr;
};

bool isOutcome(const std::string& answer, const PermissionCase& permission) {
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    if (permission.laterOutcome && answer == permission.laterOutcome)
        return true;
#endif
    return answer == permission.outcome;
}

// Each asks the way a page does, on a secure origin (localhost), where the engine would put the
// question to the program; the answer comes back as a short word.
const PermissionCase permissionCases[] = {
    {"notifications", "Notification.requestPermission().then(p => answer('notifications', p));",
     "denied"},
    {"geolocation",
     "navigator.geolocation.getCurrentPosition(() => answer('geolocation', 'granted'),"
     "  e => answer('geolocation', e.code === e.PERMISSION_DENIED ? 'denied' : 'error ' + "
     "e.code));",
     "denied"},
    {"camera",
     "navigator.mediaDevices.getUserMedia({video: true}).then(() => answer('camera', 'granted'),"
     "  e => answer('camera', e.name));",
     "NotAllowedError", "AbortError"},
    {"microphone",
     "navigator.mediaDevices.getUserMedia({audio: true}).then(() => answer('microphone', "
     "'granted'), e => answer('microphone', e.name));",
     "NotAllowedError", "AbortError"},
    {"clipboard",
     "navigator.clipboard.readText().then(() => answer('clipboard', 'read'),"
     "  e => answer('clipboard', e.name));",
     "NotAllowedError"},
    {"mouse lock",
     "document.addEventListener('pointerlockerror', () => answer('mouse lock', 'refused'));"
     "document.addEventListener('pointerlockchange', () => answer('mouse lock', 'locked'));"
     "document.body.requestPointerLock();",
     "refused"},
};

// Asked from a click, as these must be.
const PermissionCase clickedPermissionCases[] = {
    {"screen capture",
     "navigator.mediaDevices.getDisplayMedia({video: true}).then(() => answer('screen capture', "
     "'granted'), e => answer('screen capture', e.name));",
     "NotAllowedError", "AbortError"},
    {"full screen",
     "document.documentElement.requestFullscreen().then(() => answer('full screen', 'granted'),"
     "  e => answer('full screen', e.name));",
     "TypeError"},
};
} // namespace

TEST_F(WebSafety, EveryPermissionRequestIsAnsweredAtOnce) {
    QString onLoad, onClick;
    QStringList names;
    for (const PermissionCase& permission : permissionCases) {
        onLoad += QString::fromUtf8(permission.request);
        names << QString::fromUtf8(permission.name);
    }
    for (const PermissionCase& permission : clickedPermissionCases) {
        onClick += QString::fromUtf8(permission.request);
        names << QString::fromUtf8(permission.name);
    }
    const QString page =
        QStringLiteral("<html><body style='margin:0'><script>%4"
                       "window.results = {}; window.asked = {};"
                       "function answer(name, outcome) {"
                       "  if (!(name in window.results))"
                       "    window.results[name] = outcome + ' ' + Math.round(performance.now() - "
                       "window.asked[name]);"
                       "}"
                       "function ask(requests) {"
                       "  for (const name of %1) window.asked[name] = window.asked[name] || "
                       "performance.now();"
                       "  requests();"
                       "}"
                       "</script>"
                       "<div id='target' onclick=\"ask(() => { %2 })\" "
                       "style='display:block;width:400px;height:300px;background:#8c8'>go</div>"
                       "<script>ask(() => { %3 });</script></body></html>")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names))
                                       .toJson(QJsonDocument::Compact)),
                 onClick.toHtmlEscaped(), onLoad, QString::fromStdString(PresentedFlag));
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Connected after the program's own handler, so it sees the program's answer.
    std::map<QWebEnginePermission::PermissionType, QWebEnginePermission::State> answered;
    QObject watcher;
    QObject::connect(&form->EmbeddedWB1->page(), &QWebEnginePage::permissionRequested, &watcher,
                     [&](const QWebEnginePermission& permission) {
                         answered[permission.permissionType()] = permission.state();
                     });
#endif
    const int port = fakeServer().port();
    fakeServer().setPage("localhost", "/permissions", page.toStdString());
    ASSERT_TRUE(loadAndWait(*form->EmbeddedWB1,
                            QStringLiteral("http://localhost:%1/permissions").arg(port)));
    clickUntil([&] {
        const QVariantMap results =
            runScript(*form->EmbeddedWB1, QStringLiteral("window.results")).toMap();
        return results.contains(QString::fromUtf8(clickedPermissionCases[0].name));
    });
    const QVariantMap results = waitForResults(names);
    auto check = [&](const PermissionCase& permission) {
        const QStringList answer =
            results.value(QString::fromUtf8(permission.name)).toString().split(' ');
        SCOPED_TRACE(permission.name);
        ASSERT_EQ(answer.size(), 2) << "never answered";
        EXPECT_TRUE(isOutcome(answer[0].toStdString(), permission))
            << answer[0].toStdString() << ", not " << permission.outcome;
        std::cout << "  " << permission.name << ": " << answer[0].toStdString() << " after "
                  << answer[1].toStdString() << " ms\n";
    };
    for (const PermissionCase& permission : permissionCases)
        check(permission);
    for (const PermissionCase& permission : clickedPermissionCases)
        check(permission);
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Whatever name the engine gives the error, the program was asked for the devices and did
    // not grant them. A denial reads back as Denied on 6.11 but may read as Ask on 6.8 (its
    // microphone does); a grant reads Granted on both.
    for (const auto type : {QWebEnginePermission::PermissionType::MediaVideoCapture,
                            QWebEnginePermission::PermissionType::MediaAudioCapture}) {
        ASSERT_TRUE(answered.contains(type)) << "asked for " << static_cast<int>(type);
        EXPECT_NE(answered.at(type), QWebEnginePermission::State::Granted)
            << static_cast<int>(type);
    }
#endif
}

TEST_F(WebSafety, AnUntrustedCertificateGetsAnErrorPageWithNoWayPast) {
    untrustedServer().setPage("/secret", "<html><body>secret page</body></html>");
    const int before = untrustedServer().requestCount();
    EXPECT_FALSE(
        loadAndWait(*form->EmbeddedWB1, QStringLiteral("https://%1/secret").arg(UntrustedHost)));
    // An absence: a request sent past the refused handshake would arrive within this.
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(untrustedServer().requestCount(), before) << "no request past the handshake";
    const QString shown = runScript(*form->EmbeddedWB1, "document.body.innerText").toString();
    EXPECT_FALSE(shown.contains("secret page")) << shown.toStdString();
}

TEST_F(WebSafety, AnEncryptedPageLoadsNothingOverPlainHttp) {
    const std::string plain = "http://" + mailHost;
    secureServer().setPage("/mixed", "<html><body>"
                                     "<img src='" +
                                         plain +
                                         "/mixed/picture.png'>"
                                         "<script src='" +
                                         plain +
                                         "/mixed/script.js'></script>"
                                         "<iframe src='" +
                                         plain +
                                         "/mixed/frame'></iframe>"
                                         "<script>fetch('" +
                                         plain +
                                         "/mixed/fetch').catch(() => {});"
                                         "</script><script src='/encrypted.js'></script>"
                                         "</body></html>");
    const int before = secureServer().requestCount();
    EXPECT_TRUE(
        loadAndWait(*form->EmbeddedWB1, QStringLiteral("https://%1/mixed").arg(SecureHost)));
    EXPECT_TRUE(eventsBring([&] { return secureServer().requestCount() >= before + 2; },
                            [&] { return std::to_string(secureServer().requestCount() - before); }))
        << "the page and its encrypted script";
    // An absence: the plain resources, asked for with the encrypted script, would be in by now.
    processEventsFor(std::chrono::milliseconds(300));
    for (const char* resource :
         {"/mixed/picture.png", "/mixed/script.js", "/mixed/frame", "/mixed/fetch"})
        EXPECT_EQ(fakeServer().countRequests(mailHost, resource), 0) << resource;
}
