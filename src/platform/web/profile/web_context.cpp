#include "web/profile/web_context.h"

#include "components/t_application.h"
#include "web/accept_language.h"
#include "web/dialogs/site_name.h"
#include "web/downloads/download_prompt.h"
#include "web/downloads/running_downloads.h"
#include "web/notifications/desktop_notifications.h"
#include "web/open_files.h"
#include "web/profile/permission_requests.h"
#include "web/profile/profile_storage_check.h"
#include "web/profile/program_resource_filter.h"
#include "web/profile/request_interceptor_chain.h"
#include "web/profile/sign_in_user_agent.h"
#include "web/spell_check_languages.h"
#include "web/user_agent_strings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QLocale>
#include <QUrl>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <chrono>
#include <cstdio>

namespace {
// Long enough for a slow disk; the engine closed its files within 200 ms on two busy cores.
constexpr auto StorageWritingLimit = std::chrono::seconds(5);
// Caches of compiled shaders the engine's GPU thread keeps in the profile's folder and holds
// open until the engine itself goes (Qt 6.8): nothing of the user's is in them.
const QStringList EngineCaches = {QStringLiteral("GPUCache"), QStringLiteral("DawnCache")};

QStringList asGiven(const std::vector<std::string>& hosts) {
    QStringList names;
    for (const std::string& host : hosts)
        names << QString::fromStdString(host);
    return names;
}
} // namespace

WebContext::WebContext(const WebHosts& hosts)
    : m_signInHosts(asGiven(hosts.signIn)), m_notificationHosts(hostNames(hosts.notifying)),
      m_sessionHosts(hostNames(hosts.session)),
      // Named after the application, so its storage sits with the application's own data.
      m_profile(storedProfileOrOffTheRecord(QCoreApplication::applicationName())) {
    QWebEngineProfile& profile = *m_profile;
    // Qt WebEngine 6.4 sends no Accept-Language of its own: pages would come in English.
    profile.setHttpAcceptLanguage(acceptLanguage(QLocale().uiLanguages()));
    const QStringList spelling =
        spellCheckLanguages(installedDictionaries(), QLocale().uiLanguages());
    profile.setSpellCheckLanguages(spelling);
    profile.setSpellCheckEnabled(!spelling.isEmpty());
    askWhereToSaveDownloads(profile);
    m_runningDownloads = new RunningDownloads(profile);
    keepPermissionsForTheRun(profile);
    profile.setHttpUserAgent(UserAgentStrings::withoutEngineToken(profile.httpUserAgent()));
    auto* requests = new RequestInterceptorChain(&profile);
    requests->append(new ProgramResourceFilter);
    m_signInUserAgent = new SignInUserAgent(profile, requests);
    m_signInUserAgent->setHosts(m_signInHosts);
    requests->append(m_signInUserAgent);
    profile.setUrlRequestInterceptor(requests);
    QWebEngineSettings& settings = *profile.settings();
    // Another program's address opens only from a click, and then only once the user said yes
    // (WebPage); the clipboard is the user's, never read by a page's script.
    settings.setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    settings.setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    // A PDF attachment shows in the page (a popup) instead of only downloading.
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    m_notifications = new DesktopNotifications(QDBusConnection::sessionBus(), &profile);
    profile.setNotificationPresenter(
        [notifications = m_notifications](std::unique_ptr<QWebEngineNotification> notification) {
            if (notifications)
                notifications->present(std::move(notification));
        });
}

WebContext::~WebContext() {
    // The pages' notifications go before the profile that made them.
    delete m_notifications;
}

WebContext& WebContext::madeFor(TApplication& application, const WebHosts& hosts) {
    application.nameApplication();
    auto* context = new WebContext(hosts);
    // The pages must be gone before the profile they use.
    application.releaseAfterForms([context] {
        const QWebEngineProfile& profile = context->profile();
        const QString storage =
            profile.isOffTheRecord() ? QString() : profile.persistentStoragePath();
        delete context;
        // The engine writes the profile's last changes (a cookie set just before) on threads of
        // its own after the profile is gone, and its shutdown that follows does not wait for
        // them: seen losing a fresh sign-in under load. It closes each file once written.
        if (!storage.isEmpty() &&
            !waitUntilNoFileOpenUnder(storage, StorageWritingLimit, EngineCaches)) {
            const QDir folder(storage);
            QStringList open;
            for (const QString& file : filesOpenUnder(storage, EngineCaches))
                open << folder.relativeFilePath(file);
            std::fprintf(stderr,
                         "pelorin: the web engine had not finished writing the profile in time "
                         "(%s still open); what changed last may be lost\n",
                         qPrintable(open.join(QStringLiteral(", "))));
        }
    });
    return *context;
}

void WebContext::setSignInHosts(const QStringList& hosts) {
    m_signInHosts = hosts;
    if (m_signInUserAgent)
        m_signInUserAgent->setHosts(hosts);
}

bool WebContext::isSignInHost(const QString& host) const {
    return m_signInHosts.contains(host, Qt::CaseInsensitive);
}

bool WebContext::mayShowNotifications(const QUrl& origin) const {
    return m_notificationHosts.contains(origin.host(), Qt::CaseInsensitive);
}

DesktopNotifications& WebContext::notifications() const {
    return *m_notifications;
}
