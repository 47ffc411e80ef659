#pragma once

#include "x11_driver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>

// An X server of the test's own, so that killing it leaves the test desktop alone.
class PrivateDisplay {
public:
    bool start() {
        for (int number = 300; number < 400; ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_name = QStringLiteral(":%1").arg(number);
            m_server.start("Xvfb", {m_name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (!m_server.waitForStarted())
                return false;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (X11Driver::waitUntil([&] { return QFile::exists(socket); },
                                     std::chrono::seconds(10)))
                return true;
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
    void kill() {
        m_server.kill();
        m_server.waitForFinished();
        m_manager.kill();
        m_manager.waitForFinished();
    }
    ~PrivateDisplay() { kill(); }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_managerSettings;
};
