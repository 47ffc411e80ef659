#pragma once

#include "web/profile/renderer_launches.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

class DesktopNotifications;
class QUrl;
class QWebEngineProfile;
class RunningDownloads;
class SignInUserAgent;
class TApplication;

// The hosts the program's pages are told apart by, "host" or "host:port" each.
struct WebHosts {
    // The sign-in the pages are sent to as a browser it lets in (see SignInUserAgent).
    std::vector<std::string> signIn;
    // Their pages may show notifications without asking; every other site is refused them.
    std::vector<std::string> notifying;
    // Their clicked new windows that routing left alone open in a popup of the program's own,
    // in the user's session.
    std::vector<std::string> session;
};

// What every browser of the program shares: the one persistent profile, so that cookies and
// storage outlive a run (Qt's default profile is off the record), with its request policies; the
// hosts the pages are told apart by; where the pages' notifications go. A browser is made on
// one, a popup on its opener's, and it outlives them all.
class WebContext {
public:
    explicit WebContext(const WebHosts& hosts);
    WebContext(const WebContext&) = delete;
    WebContext& operator=(const WebContext&) = delete;
    ~WebContext();

    // Made for the application's run, under its name, and released once its forms, and so the
    // pages, are gone.
    static WebContext& madeFor(TApplication& application, const WebHosts& hosts);

    QWebEngineProfile& profile() const { return *m_profile; }

    // The sign-in's hosts from now on, for the pages' next requests.
    void setSignInHosts(const QStringList& hosts);
    bool isSignInHost(const QString& host) const;

    // Hosts as QUrl::host() gives them.
    const QStringList& notificationHosts() const { return m_notificationHosts; }
    bool mayShowNotifications(const QUrl& origin) const;
    const QStringList& sessionHosts() const { return m_sessionHosts; }

    // Where the profile's notifications go.
    DesktopNotifications& notifications() const;

    // The profile's downloads under way.
    const RunningDownloads& runningDownloads() const { return *m_runningDownloads; }

    // Whether the engine still starts its pages' renderers.
    RendererLaunches& rendererLaunches() { return m_rendererLaunches; }

private:
    QStringList m_signInHosts;
    const QStringList m_notificationHosts;
    const QStringList m_sessionHosts;
    std::unique_ptr<QWebEngineProfile> m_profile;
    QPointer<SignInUserAgent> m_signInUserAgent;
    QPointer<DesktopNotifications> m_notifications;
    RunningDownloads* m_runningDownloads = nullptr; // the profile's
    RendererLaunches m_rendererLaunches;
};
