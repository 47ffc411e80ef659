#pragma once

#include "web/notifications/notification_allowance.h"

#include <QDBusConnection>
#include <QIcon>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <list>
#include <memory>

class QDBusPendingCallWatcher;
class QWebEngineNotification;

// The pages' notifications on the desktop's notification service (org.freedesktop.Notifications
// on the session bus), with the program's icon and desktop entry: one with the tag of an earlier
// one of its site takes that one's place (an untagged one is one of its own), a page that closes
// its notification closes it on the desktop, and a click on it runs onClicked and then the
// page's click handler. With no service on the bus, the tray shows it instead. Each site has an
// allowance, a limit of its own on the desktop and its texts cut to a length a person reads.
class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    // More than this many of one site at once and its oldest goes: a page cannot pile them up.
    static constexpr int Limit = 20;
    // Past these a title or a text is cut: no desktop shows more, and a page's megabytes would
    // hold up the service.
    static constexpr qsizetype TitleLimit = 300;
    static constexpr qsizetype BodyLimit = 3000;

    explicit DesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    void present(std::unique_ptr<QWebEngineNotification> notification);

    // Brings the page of the notification's site before the user, before its click handler
    // runs; called through the application's dispatch point.
    std::function<void(const QUrl& origin)> onClicked;
    // Shows a notification where no service is: the tray's message.
    std::function<void(const QString& title, const QString& message, const QIcon& icon)> showInTray;
    // The tray's message was clicked: the last one shown there.
    void trayMessageClicked();

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    struct Shown;
    void deliver(Shown& shown);
    void delivered(quint64 serial, QDBusPendingCallWatcher* call);
    void showInTrayInstead(Shown& shown);
    void pageClosed(quint64 serial);
    void click(QWebEngineNotification& notification);
    void closeOnDesktop(uint id);
    std::list<Shown>::iterator find(const std::function<bool(const Shown&)>& which);
    void forget(std::list<Shown>::iterator shown);
    void askCapabilities();

    QDBusConnection m_bus;
    NotificationAllowance m_allowance;
    std::list<Shown> m_shown; // oldest first
    enum class Capabilities { Unknown, Asking, Known } m_capabilities = Capabilities::Unknown;
    bool m_bodyMarkup = false;
};
