#include "form_fixture.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "web/profile/web_context.h"

#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

namespace {
// The engine's own user agent, from a profile the program leaves as it is.
QString engineUserAgent() {
    return QWebEngineProfile::defaultProfile()->httpUserAgent();
}

// "X11; Linux x86_64", the system in the engine's user agent.
QString engineSystem() {
    return engineUserAgent().section('(', 1).section(')', 0, 0);
}

QString engineUserAgentWithoutToken() {
    return engineUserAgent().remove(QStringLiteral("QtWebEngine/%1 ").arg(qWebEngineVersion()));
}

struct UserAgentCase {
    const char* host;
    bool signIn;
};

// A sign-in host the test adds: localhost is a secure context over plain http, where the
// engine offers navigator.userAgentData and may send client hints, as on the real https host.
constexpr char SecureSignInHost[] = "localhost";

const UserAgentCase userAgentCases[] = {
    {MailHost, false},        {PortalHost, false},          {TranslateHost, false},
    {TaskListHost, false},    {"elsewhere.example", false}, {SignInHost, true},
    {SecureSignInHost, true},
};

// What a page's script can tell of the browser it runs in.
const char navigatorProbe[] =
    "JSON.stringify({userAgent: navigator.userAgent, appVersion: navigator.appVersion,"
    " platform: navigator.platform, vendor: navigator.vendor,"
    " userAgentData: 'userAgentData' in navigator})";
} // namespace

class UserAgent : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        webContext().setSignInHosts({SignInHost, SecureSignInHost});
    }

    void TearDown() override {
        webContext().setSignInHosts({SignInHost});
        ShownFormFixture::TearDown();
    }

    // The request headers of the last request for host and path.
    std::map<std::string, std::string> headersOf(const std::string& host, const std::string& path) {
        std::map<std::string, std::string> headers;
        for (const RecordedRequest& request : fakeServer().requests()) {
            if (request.host == host && request.target == path)
                headers = request.headers;
        }
        return headers;
    }
};

TEST_F(UserAgent, EachHostSeesOneBrowserInTheHeaderAndInNavigator) {
    ASSERT_TRUE(engineUserAgent().contains("QtWebEngine/")) << "the engine's own has the token";
    for (const UserAgentCase& entry : userAgentCases) {
        SCOPED_TRACE(entry.host);
        ASSERT_TRUE(loadTestPage(*form->EmbeddedWB1, entry.host, "/which-browser",
                                 "<!doctype html><title>which</title>"));
        const auto headers = headersOf(entry.host, "/which-browser");
        ASSERT_TRUE(headers.count("user-agent"));
        const QString header = QString::fromStdString(headers.at("user-agent"));
        const QVariantMap navigator =
            QJsonDocument::fromJson(runScript(*form->EmbeddedWB1, navigatorProbe).toByteArray())
                .toVariant()
                .toMap();
        EXPECT_EQ(navigator.value("userAgent").toString().toStdString(), header.toStdString())
            << "navigator.userAgent and the header agree";
        EXPECT_FALSE(header.contains("QtWebEngine")) << header.toStdString();
        if (entry.host == std::string(SecureSignInHost)) {
            ASSERT_TRUE(runScript(*form->EmbeddedWB1, "window.isSecureContext").toBool());
        }
        if (entry.signIn) {
            // Qt 6.4 sends no client hints; from 6.8 three always go, and can only be emptied.
            for (const auto& [name, value] : headers) {
                if (QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0))
                    EXPECT_TRUE(!name.starts_with("sec-ch-ua") || value.empty())
                        << name << ": " << value;
                else
                    EXPECT_FALSE(name.starts_with("sec-ch-ua")) << name << ": " << value;
            }
            EXPECT_TRUE(header.startsWith("Mozilla/5.0 (" + engineSystem() + "; rv:"))
                << header.toStdString();
            EXPECT_TRUE(header.contains(" Gecko/20100101 Firefox/")) << header.toStdString();
            EXPECT_FALSE(header.contains("Chrome")) << header.toStdString();
            EXPECT_EQ(navigator.value("platform").toString(),
                      engineSystem().section(';', -1).trimmed());
            EXPECT_EQ(navigator.value("appVersion").toString(),
                      "5.0 (" + engineSystem().section(';', 0, 0) + ")");
            EXPECT_EQ(navigator.value("vendor").toString(), "");
            EXPECT_FALSE(navigator.value("userAgentData").toBool());
        } else {
            EXPECT_EQ(header.toStdString(), engineUserAgentWithoutToken().toStdString())
                << "otherwise the engine's own";
            // Chromium 140 sends its reduced agent: the major version, then 0.0.0.
            const QString version = QString::fromLatin1(qWebEngineChromiumVersion());
            const QString reduced = version.section(u'.', 0, 0) + QStringLiteral(".0.0.0");
            EXPECT_TRUE(header.contains(QStringLiteral("Chrome/%1 ").arg(version)) ||
                        header.contains(QStringLiteral("Chrome/%1 ").arg(reduced)))
                << header.toStdString();
        }
    }
}
