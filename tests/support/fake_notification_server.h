#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <chrono>
#include <deque>
#include <optional>

class PrivateSessionBus;

// The tests' own desktop notification service (fake-notification-server) on a private bus:
// what it was sent, call by call, and a user's click on a notification.
class FakeNotificationServer {
public:
    // The program's path; the server runs until the object goes.
    FakeNotificationServer(const QString& program, const PrivateSessionBus& bus);
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    bool isReady() const { return m_ready; }
    // The earliest call of that method not yet taken; nullopt when none came in time.
    std::optional<QJsonObject> nextCall(const QString& method, std::chrono::milliseconds timeout);
    // A user's click on the notification, and the server taking it off the screen.
    bool click(qint64 id);

private:
    QProcess m_server;
    bool m_ready = false;
    std::deque<QJsonObject> m_calls; // read, not yet taken
};
