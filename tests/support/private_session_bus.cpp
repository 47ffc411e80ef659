#include "private_session_bus.h"

#include <QFile>

namespace {
// A session bus's policy without the service folders, so nothing is started on demand (Debian's
// dunst, for one, would answer for the notification service).
const char config[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
} // namespace

PrivateSessionBus::PrivateSessionBus() {
    const QString configPath = m_dir.filePath("bus.conf");
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(config).arg(m_dir.path()).toUtf8()) < 0)
        return;
    file.close();
    m_daemon.start("dbus-daemon", {"--config-file=" + configPath, "--nofork", "--print-address=1"});
    if (!m_daemon.waitForStarted())
        return;
    for (int tries = 0; tries < 100 && !m_daemon.canReadLine(); ++tries)
        m_daemon.waitForReadyRead(100);
    if (m_daemon.canReadLine())
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished();
}

QProcessEnvironment PrivateSessionBus::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    return environment;
}

bool PrivateSessionBus::hasOwner(const QString& name) const {
    QProcess ask;
    ask.setProcessEnvironment(environment());
    ask.start("dbus-send",
              {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", "string:" + name});
    return ask.waitForFinished(10000) && ask.exitCode() == 0 &&
           ask.readAllStandardOutput().contains("boolean true");
}
