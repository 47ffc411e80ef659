#pragma once

#include "x11_driver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

// An X server of the test's own, so that killing it leaves the test desktop alone.
class PrivateDisplay {
public:
    // Xvfb picks a display no server holds and names it once it takes connections, so that
    // tests running side by side never share one.
    bool start() {
        m_server.start("Xvfb",
                       {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted())
            return false;
        QByteArray said;
        X11Driver::waitUntil(
            [&] {
                m_server.waitForReadyRead(50);
                said += m_server.readAllStandardOutput();
                return said.contains('\n') || m_server.state() != QProcess::Running;
            },
            std::chrono::seconds(10));
        bool isNumber = false;
        const int number = said.trimmed().toInt(&isNumber);
        if (!isNumber || m_server.state() != QProcess::Running)
            return false;
        m_number = number;
        m_name = QStringLiteral(":%1").arg(number);
        return true;
    }
    // icewm as on the test desktop: with a manager, the program's dialogs get its window as
    // their parent, the active one.
    bool startWindowManager() {
        if (!m_managerSettings.isValid())
            return false;
        QFile preferences(m_managerSettings.filePath("preferences"));
        if (!preferences.open(QIODevice::WriteOnly))
            return false;
        preferences.write("ShowTaskBar=0\nTaskBarEnableSystemTray=0\n");
        preferences.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_name);
        environment.insert("ICEWM_PRIVCFG", m_managerSettings.path());
        m_manager.setProcessEnvironment(environment);
        m_manager.setStandardOutputFile(QProcess::nullDevice());
        m_manager.setStandardErrorFile(QProcess::nullDevice());
        m_manager.start("icewm", {});
        if (!m_manager.waitForStarted())
            return false;
        X11Driver x11(m_name.toStdString());
        return X11Driver::waitUntil(
            [&] { return x11.syncWithWindowManager(std::chrono::milliseconds(500)); },
            std::chrono::seconds(20));
    }
    // Killed, the server leaves its lock and socket behind: they go with it, so that the
    // displays of later runs are not used up.
    void kill() {
        m_server.kill();
        m_server.waitForFinished();
        m_manager.kill();
        m_manager.waitForFinished();
        if (m_number < 0)
            return;
        QFile::remove(lockPath(m_number));
        QFile::remove(socketPath(m_number));
        m_number = -1;
    }
    ~PrivateDisplay() { kill(); }
    const QString& name() const { return m_name; }

private:
    static QString lockPath(int number) { return QStringLiteral("/tmp/.X%1-lock").arg(number); }
    static QString socketPath(int number) {
        return QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    }

    int m_number = -1;
    QString m_name;
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_managerSettings;
};
