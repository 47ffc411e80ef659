#pragma once

#include "x11_driver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <csignal>

// An X server of the test's own, so that killing it leaves the test desktop alone.
class PrivateDisplay {
public:
    bool start() {
        for (int number = 300; number < 400; ++number) {
            if (!isFree(number))
                continue;
            m_name = QStringLiteral(":%1").arg(number);
            m_server.start("Xvfb", {m_name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (!m_server.waitForStarted())
                return false;
            const QString socket = socketPath(number);
            if (X11Driver::waitUntil([&] { return QFile::exists(socket); },
                                     std::chrono::seconds(10))) {
                m_number = number;
                return true;
            }
            m_server.kill();
            m_server.waitForFinished();
        }
        return false;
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

    // A display is free when no server holds it: a lock left by one that is gone, and its
    // socket, are cleared first, so that the socket showing up means the new server is ready.
    static bool isFree(int number) {
        QFile lock(lockPath(number));
        if (lock.open(QIODevice::ReadOnly)) {
            const pid_t holder = lock.readAll().trimmed().toInt();
            if (holder > 0 && (::kill(holder, 0) == 0 || errno == EPERM))
                return false;
            lock.close();
            QFile::remove(lockPath(number));
            QFile::remove(socketPath(number));
        }
        return !QFile::exists(socketPath(number));
    }

    int m_number = -1;
    QString m_name;
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_managerSettings;
};
