#pragma once

#include <QLoggingCategory>

class QUrl;
class QString;

// What the program does, told on stderr when a user or a test asks for it, off by default:
// QT_LOGGING_RULES="pelorin.*.debug=true" turns every category on. Each line is short and
// stable, as tests wait for them.
Q_DECLARE_LOGGING_CATEGORY(lcRouting) // pelorin.routing: new-window requests and where they go
Q_DECLARE_LOGGING_CATEGORY(lcTray)    // pelorin.tray: the window hidden and shown, the tray host
Q_DECLARE_LOGGING_CATEGORY(lcPage)    // pelorin.page: loads asked and finished, renderers lost
Q_DECLARE_LOGGING_CATEGORY(lcProfile) // pelorin.profile: where the profile is kept
Q_DECLARE_LOGGING_CATEGORY(lcNotifications) // pelorin.notifications: sent, replaced, dropped

// An address as the log shows it: without its query, fragment and user name, where a page keeps
// what is nobody else's business (session tokens, mail addresses).
QString loggedAddress(const QUrl& address);
