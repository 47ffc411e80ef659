#include "proxy_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {
// tinyproxy takes its port from the configuration only; a port free a moment ago is taken,
// and another tried if something got it first.
int freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool accepts(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return socket.waitForConnected(200);
}
} // namespace

ProxyServer::ProxyServer(const QString& directory, int fakeServerPort, const QString& user,
                         const QString& password) {
    // The free port found may be taken by another test's server before tinyproxy binds it.
    for (int attempt = 0; attempt < 5 && !isRunning(); ++attempt)
        start(directory, fakeServerPort, user, password);
}

ProxyServer::~ProxyServer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool ProxyServer::start(const QString& directory, int fakeServerPort, const QString& user,
                        const QString& password) {
    m_port = freePort();
    const QDir dir(directory);
    m_logPath = dir.filePath(QStringLiteral("tinyproxy.log"));
    QFile::remove(m_logPath);
    QFile config(dir.filePath(QStringLiteral("tinyproxy.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // No User or Group lines: those are for a proxy started as root that drops to them.
    QString text = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 60\nMaxClients 100\n"
                                  "LogFile \"%2\"\nLogLevel Info\nUpstream http 127.0.0.1:%3\n")
                       .arg(m_port)
                       .arg(m_logPath)
                       .arg(fakeServerPort);
    if (!user.isEmpty())
        text += QStringLiteral("BasicAuth %1 %2\n").arg(user, password);
    config.write(text.toUtf8());
    config.close();

    m_process.setProgram(QStringLiteral("tinyproxy"));
    m_process.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
    m_process.setStandardOutputFile(dir.filePath(QStringLiteral("tinyproxy.out")));
    m_process.setStandardErrorFile(dir.filePath(QStringLiteral("tinyproxy.err")));
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (accepts(m_port))
            return true;
        QThread::msleep(20);
    }
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

bool ProxyServer::isRunning() const {
    return m_process.state() == QProcess::Running;
}

QString ProxyServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList ProxyServer::requestedAddresses() const {
    QFile log(m_logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression request(
        QStringLiteral(R"(Request \(file descriptor \d+\): \S+ (\S+) HTTP/)"));
    QStringList addresses;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
        const QRegularExpressionMatch match = request.match(line);
        if (match.hasMatch())
            addresses.append(match.captured(1));
    }
    return addresses;
}
