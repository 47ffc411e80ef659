#include "web/profile/sign_in_user_agent.h"

#include "web/user_agent_strings.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineClientHints>
#endif
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
const QString ScriptName = QStringLiteral("sign-in-user-agent");

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The engine sends client hints only where a page is a secure context: https, and the
// loopback hosts.
bool getsClientHints(const QUrl& address) {
    const QString host = address.host().toLower();
    return address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("wss") ||
           host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) ||
           host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1");
}
#endif
} // namespace

SignInUserAgent::SignInUserAgent(QWebEngineProfile& profile, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_profile(profile),
      m_engineUserAgent(profile.httpUserAgent()),
      m_userAgent(UserAgentStrings::firefox(m_engineUserAgent)) {}

void SignInUserAgent::setHosts(const QStringList& hosts) {
    m_hosts.clear();
    for (const QString& host : hosts)
        m_hosts << host.toLower();
    QWebEngineScriptCollection& scripts = *m_profile.scripts();
    for (const QWebEngineScript& old : scripts.find(ScriptName))
        scripts.remove(old);
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 the engine sends Chromium's client hints, which would name a Chromium beside
    // the Firefox. Qt turns the detailed ones off only for the whole profile; the three it
    // always sends are emptied for the sign-in hosts below. Below 6.8 Qt sends none.
    m_profile.clientHints()->setAllClientHintsEnabled(m_hosts.isEmpty());
#endif
    if (m_hosts.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(ScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(UserAgentStrings::navigatorAsFirefoxScript(m_engineUserAgent, m_hosts));
    scripts.insert(script);
}

void SignInUserAgent::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // Qt 6 calls interceptors on the UI thread, so the hosts need no lock.
    if (!m_hosts.contains(info.requestUrl().host().toLower()))
        return;
    info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent.toLatin1());
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A request's headers can be replaced, not removed: empty, they name no browser. Where
    // the engine sends none they are not added.
    if (getsClientHints(info.requestUrl())) {
        for (const char* hint : {"sec-ch-ua", "sec-ch-ua-mobile", "sec-ch-ua-platform"})
            info.setHttpHeader(hint, {});
    }
#endif
}
