#include "dialog_answerer.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"

#include <QAuthenticator>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
const std::string mailHost = MailHost;
// Markup in the realm must come out as the server's words, not as formatting. (Chromium reads
// the header as Latin-1, so the realm is kept ASCII.)
const std::string realmText = "Pelorin <b>Mail</b> & <i>co</i>";
const char refusalPage[] = "<html><body><p id='p'>401 未登录</p></body></html>";
const char welcomePage[] = "<html><body><p id='p'>欢迎</p></body></html>";
// A 4 × 4 picture, what the protected address gives for "?picture".
const QByteArray picture =
    QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAQAAAAEAQMAAACTPww9AAAAA1BMVEXgICCgcukQAAAAC0l"
                           "EQVQI12NggAAAAAgAAS8g3TEAAA"
                           "AASUVORK5CYII=");
// "Basic " and the base64 of "张三:秘密 1" in UTF-8, as Chromium encodes a Basic login.
const std::string expectedAuthorization =
    "Basic " + QByteArray("张三:秘密 1").toBase64().toStdString();

struct LoginDialog {
    QStringList labels;
    bool passwordMasked = false;
};

LoginDialog readDialog(QWidget* dialog) {
    LoginDialog seen;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->textFormat() == Qt::PlainText)
            seen.labels.append(label->text());
    if (auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("password")))
        seen.passwordMasked = password->echoMode() == QLineEdit::Password;
    return seen;
}

// Reads the dialog, fills in the login and logs in, or cancels.
LoginDialog answerDialog(QWidget* dialog, const QString& user, const QString& password,
                         bool logIn) {
    const LoginDialog seen = readDialog(dialog);
    dialog->findChild<QLineEdit*>(QStringLiteral("user"))->setText(user);
    dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    QMetaObject::invokeMethod(dialog, logIn ? "accept" : "reject", Qt::QueuedConnection);
    return seen;
}
} // namespace

class HttpLogin : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // A realm and a path of their own each time: the engine keeps a login for its realm
        // and sends it unasked below the folder it was given in.
        static int run = 0;
        ++run;
        path = "/login" + std::to_string(run) + "/protected";
        realm = realmText + " " + std::to_string(run);
        fakeServer().setResponder(mailHost, path, [realm = realm](const RecordedRequest& request) {
            if (request.header("authorization") == expectedAuthorization)
                return FakeResponse{200,
                                    {},
                                    request.target.find("?picture") != std::string::npos
                                        ? picture.toStdString()
                                        : welcomePage};
            return FakeResponse{
                401, {{"WWW-Authenticate", "Basic realm=\"" + realm + "\""}}, refusalPage};
        });
        form->Show();
    }

    void openProtectedPage() {
        form->EmbeddedWB1->view().load(QUrl(QString::fromStdString("http://" + mailHost + path)));
    }

    QString pageText() {
        return runScript(*form->EmbeddedWB1,
                         QStringLiteral("(document.getElementById('p') || {}).textContent"))
            .toString();
    }

    std::vector<std::string> authorizationsSent() const {
        std::vector<std::string> sent;
        for (const RecordedRequest& request : fakeServer().requests())
            if (request.target == path)
                sent.push_back(request.header("authorization"));
        return sent;
    }

    std::string path;
    std::string realm;
};

TEST_F(HttpLogin, TheUsersLoginIsSentAndThePageShows) {
    LoginDialog seen;
    DialogAnswerer answerer([&](QWidget* dialog) {
        seen = answerDialog(dialog, QStringLiteral("张三"), QStringLiteral("秘密 1"), true);
    });
    openProtectedPage();
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_EQ(answerer.title(), QStringLiteral("需要登录"));
    EXPECT_TRUE(seen.labels.contains(QString::fromStdString(mailHost) +
                                     QStringLiteral(" 要求输入用户名和密码。")))
        << seen.labels.join(u'|').toStdString();
    EXPECT_TRUE(seen.labels.contains(QStringLiteral("领域：") + QString::fromStdString(realm)))
        << seen.labels.join(u'|').toStdString();
    EXPECT_TRUE(seen.passwordMasked);
    ASSERT_TRUE(eventsBring([&] { return pageText() == QStringLiteral("欢迎"); }));
    const std::vector<std::string> sent = authorizationsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "") << "nothing before the server asked";
    EXPECT_EQ(sent[1], expectedAuthorization);
    EXPECT_EQ(answerer.answered(), 1);
}

TEST_F(HttpLogin, CancelledTheServersRefusalShowsAndNoLoginIsSent) {
    DialogAnswerer answerer(
        [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection); });
    openProtectedPage();
    ASSERT_TRUE(answerer.waitForDialog());
    ASSERT_TRUE(eventsBring([&] { return pageText() == QStringLiteral("401 未登录"); }));
    // An absence: a login sent after the refusal would arrive within this.
    processEventsFor(std::chrono::milliseconds(300));
    for (const std::string& authorization : authorizationsSent())
        EXPECT_EQ(authorization, "");
    EXPECT_EQ(answerer.answered(), 1);
}

// The question names the proxy, as the engine names it; the answer fills the engine's
// authenticator, and a cancel leaves it null, which is what makes the engine give up.
TEST_F(HttpLogin, AProxysLoginNamesTheProxyAndFillsTheEnginesAuthenticator) {
    for (const bool answered : {true, false}) {
        LoginDialog seen;
        DialogAnswerer answerer([&](QWidget* dialog) {
            seen = answerDialog(dialog, QStringLiteral("李四"), QStringLiteral("pw"), answered);
        });
        QAuthenticator authenticator;
        emit form->EmbeddedWB1->page().proxyAuthenticationRequired(
            QUrl(QStringLiteral("http://mail.google.com/")), &authenticator,
            QStringLiteral("proxy.example:3128"));
        ASSERT_TRUE(answerer.seen()) << answered;
        EXPECT_TRUE(seen.labels.contains(
            QStringLiteral("代理服务器 proxy.example:3128 要求输入用户名和密码。")))
            << seen.labels.join(u'|').toStdString();
        EXPECT_TRUE(seen.passwordMasked);
        EXPECT_EQ(authenticator.isNull(), !answered);
        EXPECT_EQ(authenticator.user(), answered ? QStringLiteral("李四") : QString());
        EXPECT_EQ(authenticator.password(), answered ? QStringLiteral("pw") : QString());
    }
}

// A page with thirty pictures behind one login, as an attacking page would put them: one
// question, whose answer every picture takes, asked again only when the server refuses it;
// once cancelled, no more until the page loads again.
TEST_F(HttpLogin, ThirtyPicturesBehindOneLoginAskOnceAndAllTakeTheAnswer) {
    const std::string gallery = "<!doctype html><p id='p'>图库</p><script>"
                                "function add(from, to) {"
                                "  for (let i = from; i < to; ++i) {"
                                "    const img = new Image();"
                                "    img.src = '" +
                                path +
                                "?picture' + i;"
                                "    document.body.appendChild(img);"
                                "  }"
                                "}"
                                "add(0, 30);</script>";
    fakeServer().setPage(mailHost, "/gallery", gallery);
    auto settled = [&](int count) {
        return processEventsUntil([&] {
            return runScript(*form->EmbeddedWB1,
                             "[...document.images].filter(i => i.complete).length")
                       .toInt() == count;
        });
    };
    auto loaded = [&] {
        return runScript(*form->EmbeddedWB1,
                         "[...document.images].filter(i => i.naturalWidth == 4).length")
            .toInt();
    };
    struct Case {
        const char* name;
        std::vector<QString> passwords; // one per question; none left: a cancel
        int loaded;
    };
    // A cancel first: after a login the engine would send it unasked.
    const Case cases[] = {
        {"cancelled", {}, 0},
        {"a wrong password, then the right one",
         {QStringLiteral("错"), QStringLiteral("秘密 1")},
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t asked = 0;
        DialogAnswerer answerer(
            [&](QWidget* dialog) {
                const bool logIn = asked < c.passwords.size();
                answerDialog(dialog, QStringLiteral("张三"), logIn ? c.passwords[asked] : QString(),
                             logIn);
                ++asked;
            },
            DialogAnswerer::Every);
        form->EmbeddedWB1->view().load(
            QUrl(QString::fromStdString("http://" + mailHost + "/gallery")));
        ASSERT_TRUE(answerer.waitForDialog());
        ASSERT_TRUE(settled(30));
        EXPECT_EQ(loaded(), c.loaded);
        EXPECT_EQ(answerer.answered(), std::max<int>(1, static_cast<int>(c.passwords.size())));
        if (c.passwords.empty()) {
            runScript(*form->EmbeddedWB1, "add(30, 35)");
            ASSERT_TRUE(settled(35));
            EXPECT_EQ(answerer.answered(), 1) << "not asked again before the page loads again";
        }
    }
}

TEST_F(HttpLogin, AHugeRealmLeavesTheDialogOnTheScreen) {
    // One word of 3000 letters, which a label cannot wrap.
    const std::string hugeRealm = std::string(1500, 'R') + std::string(1500, 'S');
    fakeServer().setResponder(mailHost, path + "-huge", [hugeRealm](const RecordedRequest&) {
        return FakeResponse{
            401, {{"WWW-Authenticate", "Basic realm=\"" + hugeRealm + "\""}}, refusalPage};
    });
    QRect screen, dialogFrame, logInButton;
    QString realmShown;
    DialogAnswerer answerer([&](QWidget* dialog) {
        screen = dialog->screen()->availableGeometry();
        dialogFrame = dialog->frameGeometry();
        if (const auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            const QPushButton* logIn = buttons->button(QDialogButtonBox::Ok);
            logInButton = QRect(logIn->mapToGlobal(QPoint(0, 0)), logIn->size());
        }
        for (const QString& label : readDialog(dialog).labels) {
            if (label.startsWith(QStringLiteral("领域：")))
                realmShown = QString(label).remove(u'\n');
        }
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    form->EmbeddedWB1->view().load(
        QUrl(QString::fromStdString("http://" + mailHost + path + "-huge")));
    ASSERT_TRUE(answerer.waitForDialog());
    EXPECT_TRUE(screen.contains(dialogFrame)) << dialogFrame.width() << "×" << dialogFrame.height()
                                              << " on " << screen.width() << "×" << screen.height();
    EXPECT_TRUE(!logInButton.isEmpty() && screen.contains(logInButton)) << "登录 is on the screen";
    EXPECT_TRUE(realmShown.startsWith(QStringLiteral("领域：RRRR"))) << realmShown.toStdString();
    EXPECT_TRUE(realmShown.contains(QStringLiteral("R…S"))) << "both ends show";
    EXPECT_TRUE(realmShown.endsWith(QStringLiteral("SSSS"))) << realmShown.toStdString();
}
