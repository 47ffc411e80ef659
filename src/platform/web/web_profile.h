#pragma once

#include <QStringList>
#include <string>
#include <vector>

class DesktopNotifications;
class QUrl;
class QWebEngineProfile;

// The one persistent browser profile the pages share, so that cookies and storage outlive a
// run (Qt's default profile is off the record). The application releases it once its forms,
// and so the pages, are gone.
namespace WebProfile {
QWebEngineProfile* shared();
// The hosts of the sign-in the pages are sent to (see SignInUserAgent), for this profile and
// the next.
void setSignInHosts(const QStringList& hosts);
bool isSignInHost(const QString& host);
// The hosts whose pages may show notifications without asking the user, for this profile and
// the next; every other site is refused them.
void setNotificationHosts(const std::vector<std::string>& hosts); // "host" or "host:port"
bool mayShowNotifications(const QUrl& origin);
const QStringList& notificationHosts();
// Where the profile's notifications go; lives as long as the profile, null without one.
DesktopNotifications* notifications();
void release();
} // namespace WebProfile
