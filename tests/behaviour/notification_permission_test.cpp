#include "behaviour_environment.h"
#include "fake_tls_server.h"
#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"

#include <QSignalSpy>
#include <QWebEngineView>

namespace {
// Tells what the page found before it asked and what it was answered.
const char askingPage[] = R"(<!doctype html><title>ask</title><script>
window.before = Notification.permission;
Notification.requestPermission().then(function(answer) { window.answer = answer; });
</script>)";
} // namespace

// Notifications need a secure page: the pages here come over TLS from a server the tests'
// browsers trust.
class NotificationPermission : public ShownFormFixture {};

TEST_F(NotificationPermission, TheServicesHostsHaveItBeforeAskingEveryOtherSiteIsDeniedAtOnce) {
    secureServer().setPage("/ask", askingPage);
    struct Case {
        const char* name;
        std::string host;
        const char* before;
        const char* answer;
    };
    const Case cases[] = {
        {"the mail host", MailHost, "granted", "granted"},
        {"another site", SecureHost, "default", "denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy finished(&form->EmbeddedWB1->view(), &QWebEngineView::loadFinished);
        form->EmbeddedWB1->view().load(QUrl(QString::fromStdString("https://" + c.host + "/ask")));
        ASSERT_TRUE(eventsBring([&] { return !finished.isEmpty(); }));
        ASSERT_TRUE(finished.first().first().toBool());
        // No question is put to anyone: the answer comes while the test only waits.
        ASSERT_TRUE(eventsBring([&] {
            return runScript(*form->EmbeddedWB1, "typeof window.answer").toString() == "string";
        }));
        EXPECT_EQ(runScript(*form->EmbeddedWB1, "window.before").toString().toStdString(),
                  c.before);
        EXPECT_EQ(runScript(*form->EmbeddedWB1, "window.answer").toString().toStdString(),
                  c.answer);
    }
}
