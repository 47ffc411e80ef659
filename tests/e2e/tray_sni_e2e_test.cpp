#include "e2e_session.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

// The icon on a StatusNotifierItem host: a private session bus with the test's own watcher,
// which stands for the desktop's panel.
class TraySni : public E2eSession {
protected:
    void SetUp() override {
        E2eSession::SetUp();
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(readLine(bus, address));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        watcher.setProcessEnvironment(environment);
        watcher.start(QFileInfo(PELORIN_BINARY).absolutePath() +
                          "/../tests/support/status-notifier-watcher",
                      {});
        QString ready;
        ASSERT_TRUE(readLine(watcher, ready));
        ASSERT_EQ(ready, "ready");
    }

    void TearDown() override {
        for (QProcess* process : {&watcher, &bus}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
        }
    }

    static bool readLine(QProcess& process, QString& line) {
        for (int tries = 0; tries < 300 && !process.canReadLine(); ++tries)
            process.waitForReadyRead(100);
        if (!process.canReadLine())
            return false;
        line = QString::fromUtf8(process.readLine()).trimmed();
        return true;
    }

    bool callItem(const QString& service, const QString& method) {
        QProcess send;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        send.setProcessEnvironment(environment);
        send.start("dbus-send", {"--session", "--type=method_call", "--print-reply",
                                 "--dest=" + service, "/StatusNotifierItem",
                                 "org.kde.StatusNotifierItem." + method, "int32:0", "int32:0"});
        return send.waitForFinished(10000) && send.exitCode() == 0;
    }

    QProcess bus;
    QProcess watcher;
    QString address;
};

TEST_F(TraySni, TheItemRegistersAndItsActivateBringsTheWindowBack) {
    auto pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
    pelorin->environment().insert("DBUS_SESSION_BUS_ADDRESS", address);
    ASSERT_TRUE(pelorin->start());
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);

    QString registration;
    ASSERT_TRUE(readLine(watcher, registration)) << pelorin->stderrText().toStdString();
    const QStringList parts = registration.split(' ');
    ASSERT_EQ(parts.size(), 3) << registration.toStdString();
    EXPECT_EQ(parts[0], "item");
    const QString service = parts[1].startsWith('/') ? parts[2] : parts[1];

    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    ASSERT_TRUE(x11.waitUntil([&] { return !x11.isViewable(*window); }, std::chrono::seconds(10)))
        << "with a host there is a tray to hide in";
    ASSERT_TRUE(callItem(service, "Activate"));
    EXPECT_TRUE(x11.waitUntil([&] { return x11.isViewable(*window) && isMaximized(*window); },
                              std::chrono::seconds(10)))
        << "the host's activate click plays the double click's role";

    ASSERT_TRUE(callItem(service, "SecondaryActivate"));
    QThread::msleep(500);
    EXPECT_TRUE(x11.isViewable(*window));
}
