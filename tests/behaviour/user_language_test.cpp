#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "x11_driver.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QWebEngineView>

// Run in processes of their own, one per locale (tests/CMakeLists.txt), since Qt reads the
// locale once: the language the user's locale names reaches the services and Qt's own texts.
namespace {
struct UserLanguageCase {
    const char* locale; // LC_ALL of the process
    const char* acceptLanguage;
    const char16_t* backAction; // the page context menu's Back, from Qt's catalogue
    const char16_t* okButton;
};

constexpr UserLanguageCase userLanguageCases[] = {
    {"zh_CN.UTF-8", "zh-CN,zh;q=0.9,en;q=0.8", u"后退", u"确定"},
    {"C", "en-US,en;q=0.9", u"Back", u"OK"},
};

const UserLanguageCase* caseOfThisProcess() {
    const QByteArray locale = qgetenv("LC_ALL");
    for (const UserLanguageCase& c : userLanguageCases) {
        if (locale == c.locale)
            return &c;
    }
    return nullptr;
}

QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->text());
    return texts;
}
} // namespace

class UserLanguage : public ShownFormFixture {
protected:
    void SetUp() override {
        expected = caseOfThisProcess();
        ASSERT_NE(expected, nullptr) << "runs under LC_ALL of a case: " << qgetenv("LC_ALL").data();
        ShownFormFixture::SetUp();
    }

    const UserLanguageCase* expected = nullptr;
    X11Driver x11;
};

TEST_F(UserLanguage, EveryRequestOfAPageCarriesTheUsersLanguages) {
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, MailHost, "/language",
                             "<html><body><img src='/picture.png'></body></html>"));
    ASSERT_TRUE(
        eventsBring([] { return fakeServer().countRequests(MailHost, "/picture.png") > 0; }));
    const std::vector<RecordedRequest> requests = pageRequests();
    ASSERT_GE(requests.size(), 3u); // the start page, the test page and its picture
    for (const RecordedRequest& request : requests)
        EXPECT_EQ(request.header("accept-language"), expected->acceptLanguage)
            << request.host << request.target;
}

TEST_F(UserLanguage, ThePagesContextMenuAndQtsButtonsSpeakIt) {
    ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, MailHost, "/menu",
                             "<html><body style='margin:0;background:#8c8'></body></html>"));
    QWidget* renderer = form->EmbeddedWB1->view().focusProxy();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(waitUntilPainted(*form->EmbeddedWB1, QPoint(100, 100), QColor(0x88, 0xcc, 0x88)));
    // Real clicks through the X server. A right click alone opened no menu here (Qt WebEngine
    // 6.4 under icewm, the pointer new to the page); a left click first brings it in.
    const QPoint point = renderer->mapToGlobal(QPoint(100, 100));
    ASSERT_TRUE(x11.click(point.x(), point.y(), 1));
    processEventsFor(std::chrono::milliseconds(500));
    ASSERT_TRUE(x11.click(point.x(), point.y(), 3));
    QMenu* menu = nullptr;
    ASSERT_TRUE(eventsBring([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    const QStringList texts = actionTexts(*menu);
    menu->close();
    EXPECT_TRUE(texts.contains(QString::fromUtf16(expected->backAction)))
        << texts.join(u'|').toStdString();
    EXPECT_EQ(form->EmbeddedWB1->page().action(QWebEnginePage::Back)->text(),
              QString::fromUtf16(expected->backAction));

    QDialogButtonBox buttons(QDialogButtonBox::Ok);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QString::fromUtf16(expected->okButton));
}
