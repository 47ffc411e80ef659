// fake-notification-server: an org.freedesktop.Notifications service on the session bus of
// DBUS_SESSION_BUS_ADDRESS, for tests of a program's desktop notifications. Prints "ready"
// once it owns its name, then one JSON object per call it takes (Notify with its texts, actions,
// hint names and picture size, and the id it gave; CloseNotification with its id). Reads
// commands on standard input: "click ID" is a user's click on a notification (ActionInvoked
// "default", then NotificationClosed as dismissed), "dismiss ID" only the latter. Ends on
// SIGTERM or at the end of its input.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMetaType>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>
#include <unistd.h>

namespace {
void print(const QJsonObject& call) {
    std::printf("%s\n", QJsonDocument(call).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// "WxH" of an image-data hint whose bytes fill its rows, else "bad".
QString imageSize(const QVariant& hint) {
    const QDBusArgument argument = hint.value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray data;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
    argument.endStructure();
    if (width <= 0 || height <= 0 || stride < width * channels || data.size() < stride * height)
        return QStringLiteral("bad");
    return QStringLiteral("%1x%2").arg(width).arg(height);
}
} // namespace

class NotificationsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit NotificationsAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

    void command(const QString& line) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() != 2)
            return;
        const uint id = words[1].toUInt();
        if (words[0] == "click")
            emit ActionInvoked(id, QStringLiteral("default"));
        emit NotificationClosed(id, 2);
    }

public slots:
    QStringList GetCapabilities() { return {"actions", "body", "body-markup", "icon-static"}; }

    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        QJsonObject call{{"method", "Notify"},
                         {"app", appName},
                         {"replaces", static_cast<qint64>(replacesId)},
                         {"icon", appIcon},
                         {"summary", summary},
                         {"body", body},
                         {"actions", QJsonArray::fromStringList(actions)},
                         {"hints", QJsonArray::fromStringList(hints.keys())},
                         {"desktopEntry", hints.value("desktop-entry").toString()},
                         {"timeout", expireTimeout},
                         {"id", static_cast<qint64>(id)}};
        if (hints.contains("image-data"))
            call.insert("image", imageSize(hints.value("image-data")));
        print(call);
        return id;
    }

    void CloseNotification(uint id) {
        print({{"method", "CloseNotification"}, {"id", static_cast<qint64>(id)}});
        emit NotificationClosed(id, 3);
    }

    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("Pelorin tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake-notification-server");
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    uint m_lastId = 0;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject service;
    auto* adaptor = new NotificationsAdaptor(&service);
    if (!bus.registerObject("/org/freedesktop/Notifications", &service) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fprintf(stderr, "fake-notification-server: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            application.quit();
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            adaptor->command(QString::fromUtf8(pending.left(end)));
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "fake_notification_server_main.moc"
