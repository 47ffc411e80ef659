#include "fake_notification_server.h"

#include "private_session_bus.h"

#include <QElapsedTimer>
#include <QJsonDocument>

FakeNotificationServer::FakeNotificationServer(const QString& program,
                                               const PrivateSessionBus& bus) {
    m_server.setProcessEnvironment(bus.environment());
    m_server.start(program, {});
    if (!m_server.waitForStarted())
        return;
    for (int tries = 0; tries < 100 && !m_server.canReadLine(); ++tries)
        m_server.waitForReadyRead(100);
    m_ready = m_server.canReadLine() && m_server.readLine().trimmed() == "ready";
}

FakeNotificationServer::~FakeNotificationServer() {
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished();
}

std::optional<QJsonObject> FakeNotificationServer::nextCall(const QString& method,
                                                            std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        while (m_server.canReadLine())
            m_calls.push_back(QJsonDocument::fromJson(m_server.readLine()).object());
        for (auto call = m_calls.begin(); call != m_calls.end(); ++call) {
            if (call->value("method").toString() == method) {
                const QJsonObject taken = *call;
                m_calls.erase(call);
                return taken;
            }
        }
        if (timer.elapsed() >= timeout.count())
            return std::nullopt;
        m_server.waitForReadyRead(100);
    }
}

bool FakeNotificationServer::click(qint64 id) {
    const QByteArray command = "click " + QByteArray::number(id) + "\n";
    return m_server.write(command) == command.size() && m_server.waitForBytesWritten(5000);
}
