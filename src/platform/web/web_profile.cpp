#include "web/web_profile.h"

#include "components/t_application.h"
#include "web/accept_language.h"
#include "web/desktop_notifications.h"
#include "web/download_prompt.h"
#include "web/permission_requests.h"
#include "web/profile_storage_check.h"
#include "web/program_resource_filter.h"
#include "web/request_interceptor_chain.h"
#include "web/sign_in_user_agent.h"
#include "web/site_name.h"
#include "web/spell_check_languages.h"
#include "web/user_agent_strings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <memory>

namespace {
std::unique_ptr<QWebEngineProfile>& instance() {
    static std::unique_ptr<QWebEngineProfile> profile;
    return profile;
}

QStringList& signInHosts() {
    static QStringList hosts;
    return hosts;
}

QStringList& notifyingHosts() {
    static QStringList hosts;
    return hosts;
}

QPointer<DesktopNotifications>& presenter() {
    static QPointer<DesktopNotifications> notifications;
    return notifications;
}

QPointer<SignInUserAgent>& signInUserAgent() {
    static QPointer<SignInUserAgent> userAgent;
    return userAgent;
}
} // namespace

namespace WebProfile {
QWebEngineProfile* shared() {
    auto& profile = instance();
    if (!profile) {
        // Named after the application, so its storage sits with the application's own data.
        profile = std::make_unique<QWebEngineProfile>(QCoreApplication::applicationName());
        // Qt WebEngine 6.4 sends no Accept-Language of its own: pages would come in English.
        profile->setHttpAcceptLanguage(acceptLanguage(QLocale().uiLanguages()));
        const QStringList spelling =
            spellCheckLanguages(installedDictionaries(), QLocale().uiLanguages());
        profile->setSpellCheckLanguages(spelling);
        profile->setSpellCheckEnabled(!spelling.isEmpty());
        askWhereToSaveDownloads(*profile);
        keepPermissionsForTheRun(*profile);
        warnWhenProfileCannotBeStored(*profile);
        profile->setHttpUserAgent(UserAgentStrings::withoutEngineToken(profile->httpUserAgent()));
        auto* requests = new RequestInterceptorChain(profile.get());
        requests->append(new ProgramResourceFilter);
        signInUserAgent() = new SignInUserAgent(*profile, requests);
        signInUserAgent()->setHosts(signInHosts());
        requests->append(signInUserAgent());
        profile->setUrlRequestInterceptor(requests);
        QWebEngineSettings& settings = *profile->settings();
        // Another program's address opens only from a click, and then only once the user said
        // yes (WebPage); the clipboard is the user's, never read by a page's script.
        settings.setUnknownUrlSchemePolicy(
            QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
        settings.setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings.setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        // A PDF attachment shows in the page (a popup) instead of only downloading.
        settings.setAttribute(QWebEngineSettings::PluginsEnabled, true);
        settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
        presenter() = new DesktopNotifications(QDBusConnection::sessionBus(), profile.get());
        profile->setNotificationPresenter(
            [notifications = presenter()](std::unique_ptr<QWebEngineNotification> notification) {
                if (notifications)
                    notifications->present(std::move(notification));
            });
        // The pages must be gone before the profile they use.
        if (Application)
            Application->releaseAfterForms(&release);
    }
    return profile.get();
}

void setSignInHosts(const QStringList& hosts) {
    signInHosts() = hosts;
    if (signInUserAgent())
        signInUserAgent()->setHosts(hosts);
}

bool isSignInHost(const QString& host) {
    return signInHosts().contains(host, Qt::CaseInsensitive);
}

void setNotificationHosts(const std::vector<std::string>& hosts) {
    notifyingHosts() = hostNames(hosts);
}

const QStringList& notificationHosts() {
    return notifyingHosts();
}

bool mayShowNotifications(const QUrl& origin) {
    return notifyingHosts().contains(origin.host(), Qt::CaseInsensitive);
}

DesktopNotifications* notifications() {
    return presenter();
}

void release() {
    // The pages' notifications go before the profile that made them.
    delete presenter();
    instance().reset();
}
} // namespace WebProfile
