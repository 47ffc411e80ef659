#include "web/notifications/desktop_notifications.h"

#include "components/program_icon.h"
#include "components/program_log.h"
#include "components/t_application.h"
#include "web/notifications/notification_image.h"
#include "web/shortened_text.h"

#include <QCoreApplication>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPixmap>
#include <QWebEngineNotification>

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString defaultAction = QStringLiteral("default");

QDBusMessage notificationCall(const QString& method) {
    return QDBusMessage::createMethodCall(service, path, service, method);
}
} // namespace

struct DesktopNotifications::Shown {
    std::unique_ptr<QWebEngineNotification> notification;
    quint64 serial = 0; // tells the entries apart while the service has given no id yet
    uint replaces = 0;  // the service's id of the notification this one takes the place of
    uint id = 0;        // the service's, once it has answered
    bool sent = false;
    bool inTray = false;
};

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    qDBusRegisterMetaType<NotificationImage>();
    if (!m_bus.isConnected())
        return;
    m_bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

// A notification left on the desktop after the program has gone could do nothing when clicked.
DesktopNotifications::~DesktopNotifications() {
    for (const Shown& shown : m_shown)
        closeOnDesktop(shown.id);
}

void DesktopNotifications::present(std::unique_ptr<QWebEngineNotification> notification) {
    // One past its site's allowance goes unseen, and its page hears nothing of it: a page that
    // sends a new one whenever one closes stops there.
    if (!notification)
        return;
    if (!m_allowance.take(notification->origin().toString())) {
        qCDebug(lcNotifications).noquote()
            << "dropped from" << loggedAddress(notification->origin()) << "(over its allowance)";
        return;
    }
    static quint64 serials = 0;
    Shown shown{std::move(notification), ++serials};
    // Only a tag names the one a notification takes the place of, as in Chromium: Qt's
    // matches() takes any two untagged ones of a site for one, and a second mail's would
    // replace the first's.
    const auto earlier =
        shown.notification->tag().isEmpty() ? m_shown.end() : find([&](const Shown& other) {
            return other.notification->matches(shown.notification.get());
        });
    if (earlier != m_shown.end()) {
        shown.replaces = earlier->id;
        forget(earlier);
    }
    const quint64 serial = shown.serial;
    connect(shown.notification.get(), &QWebEngineNotification::closed, this,
            [this, serial] { pageClosed(serial); });
    const QUrl origin = shown.notification->origin();
    m_shown.push_back(std::move(shown));
    // Each site's own oldest goes: a page's flood leaves the other pages' notifications be.
    const auto ofSite = [&](const Shown& other) { return other.notification->origin() == origin; };
    while (std::count_if(m_shown.begin(), m_shown.end(), ofSite) > Limit) {
        const auto oldest = find(ofSite);
        closeOnDesktop(oldest->id);
        QWebEngineNotification* page = oldest->notification.get();
        disconnect(page, nullptr, this, nullptr);
        page->close();
        forget(oldest);
    }
    if (!m_bus.isConnected())
        showInTrayInstead(m_shown.back());
    else if (m_capabilities == Capabilities::Known)
        deliver(m_shown.back());
    else
        askCapabilities();
}

// Whether the service reads the body as markup decides whether the page's text is escaped, so
// that a page's "<b>" is shown as it wrote it either way.
void DesktopNotifications::askCapabilities() {
    if (m_capabilities == Capabilities::Asking)
        return;
    m_capabilities = Capabilities::Asking;
    auto* call = new QDBusPendingCallWatcher(
        m_bus.asyncCall(notificationCall(QStringLiteral("GetCapabilities"))), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<QStringList> reply = *call;
        m_bodyMarkup = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        // A service that did not answer is asked again with the next notification.
        m_capabilities = reply.isError() ? Capabilities::Unknown : Capabilities::Known;
        for (Shown& shown : m_shown) {
            if (!shown.sent && !shown.inTray)
                deliver(shown);
        }
    });
}

void DesktopNotifications::deliver(Shown& shown) {
    shown.sent = true;
    const QWebEngineNotification& notification = *shown.notification;
    QVariantMap hints;
    if (!notification.icon().isNull())
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(NotificationImage::fromImage(notification.icon())));
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    QDBusMessage call = notificationCall(QStringLiteral("Notify"));
    const QString body = shortenedText(notification.message(), BodyLimit);
    call << QCoreApplication::applicationName() << shown.replaces << programIconName()
         << shortenedText(notification.title(), TitleLimit)
         << (m_bodyMarkup ? body.toHtmlEscaped() : body)
         << QStringList{defaultAction, QStringLiteral("打开")} << hints << -1;
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const quint64 serial = shown.serial;
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, serial, pending] { delivered(serial, pending); });
}

void DesktopNotifications::delivered(quint64 serial, QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    const auto shown = find([&](const Shown& entry) { return entry.serial == serial; });
    if (shown == m_shown.end()) {
        // Closed by its page or replaced while the service was still answering.
        if (!reply.isError())
            closeOnDesktop(reply.value());
        return;
    }
    if (reply.isError()) {
        showInTrayInstead(*shown);
        return;
    }
    shown->id = reply.value();
    qCDebug(lcNotifications) << "sent" << shown->id << "replacing" << shown->replaces;
    shown->notification->show();
}

void DesktopNotifications::showInTrayInstead(Shown& shown) {
    shown.inTray = true;
    qCDebug(lcNotifications) << "shown in the tray: no notification service";
    const QWebEngineNotification& notification = *shown.notification;
    if (showInTray)
        showInTray(shortenedText(notification.title(), TitleLimit),
                   shortenedText(notification.message(), BodyLimit),
                   QIcon(QPixmap::fromImage(notification.icon())));
    shown.notification->show();
}

void DesktopNotifications::pageClosed(quint64 serial) {
    const auto shown = find([&](const Shown& entry) { return entry.serial == serial; });
    if (shown == m_shown.end())
        return;
    closeOnDesktop(shown->id);
    forget(shown);
}

void DesktopNotifications::closeOnDesktop(uint id) {
    if (id == 0 || !m_bus.isConnected())
        return;
    qCDebug(lcNotifications) << "closed" << id;
    m_bus.send(notificationCall(QStringLiteral("CloseNotification")) << id);
}

void DesktopNotifications::actionInvoked(uint id, const QString& action) {
    if (action != defaultAction)
        return;
    const auto shown = find([&](const Shown& entry) { return entry.id == id && id != 0; });
    if (shown != m_shown.end())
        click(*shown->notification);
}

// The service took it off the desktop: the page hears that it was closed.
void DesktopNotifications::notificationClosed(uint id, uint) {
    const auto shown = find([&](const Shown& entry) { return entry.id == id && id != 0; });
    if (shown == m_shown.end())
        return;
    QWebEngineNotification* notification = shown->notification.get();
    disconnect(notification, nullptr, this, nullptr);
    notification->close();
    forget(shown);
}

void DesktopNotifications::trayMessageClicked() {
    for (auto shown = m_shown.rbegin(); shown != m_shown.rend(); ++shown) {
        if (shown->inTray) {
            click(*shown->notification);
            return;
        }
    }
}

void DesktopNotifications::click(QWebEngineNotification& notification) {
    const QUrl origin = notification.origin();
    if (onClicked)
        TApplication::runHandler([&] { onClicked(origin); });
    notification.click();
}

std::list<DesktopNotifications::Shown>::iterator
DesktopNotifications::find(const std::function<bool(const Shown&)>& which) {
    return std::find_if(m_shown.begin(), m_shown.end(), which);
}

// Qt may still be delivering the notification's own signal: it goes later.
void DesktopNotifications::forget(std::list<Shown>::iterator shown) {
    QWebEngineNotification* notification = shown->notification.release();
    disconnect(notification, nullptr, this, nullptr);
    notification->deleteLater();
    m_shown.erase(shown);
}
