#include "e2e_session.h"
#include "service_hosts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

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
        ASSERT_TRUE(startWatcher());
    }

    // The panel's watcher, up once it owns its name on the bus.
    testing::AssertionResult startWatcher() {
        watcher.start(QFileInfo(PELORIN_BINARY).absolutePath() +
                          "/../tests/support/status-notifier-watcher",
                      {});
        QString ready;
        if (!readLine(watcher, ready) || ready != "ready")
            return testing::AssertionFailure()
                   << "the watcher said \"" << ready.toStdString() << "\"";
        return testing::AssertionSuccess();
    }

    // The program, talking to the private bus.
    std::unique_ptr<PelorinProcess> startOnBus() {
        auto process = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        process->environment().insert("DBUS_SESSION_BUS_ADDRESS", address);
        process->logWhatItDoes();
        EXPECT_TRUE(process->start());
        return process;
    }

    // The service name of the next item that registers with the watcher.
    testing::AssertionResult readRegistration(QString& service) {
        QString registration;
        if (!readLine(watcher, registration))
            return testing::AssertionFailure() << "no item registered";
        const QStringList parts = registration.split(' ');
        if (parts.size() != 3 || parts[0] != "item")
            return testing::AssertionFailure() << registration.toStdString();
        service = parts[1].startsWith('/') ? parts[2] : parts[1];
        return testing::AssertionSuccess();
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

    // The item's IconPixmap as a host reads it, in dbus-send's words, without its first line,
    // which tells the time and the message's numbers.
    QString iconPixmaps(const QString& service) {
        QProcess send;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
        send.setProcessEnvironment(environment);
        send.start("dbus-send", {"--session", "--print-reply", "--dest=" + service,
                                 "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                                 "string:org.kde.StatusNotifierItem", "string:IconPixmap"});
        if (!send.waitForFinished(10000) || send.exitCode() != 0)
            return {};
        const QString reply = QString::fromUtf8(send.readAllStandardOutput());
        return reply.mid(reply.indexOf('\n') + 1);
    }

    // "WxH" of each picture in dbus-send's words.
    static QStringList pictureSizes(const QString& pixmaps) {
        QStringList sizes;
        static const QRegularExpression size(QStringLiteral("int32 (\\d+)\\s+int32 (\\d+)"));
        for (const QRegularExpressionMatch& match : size.globalMatch(pixmaps))
            sizes << match.captured(1) + 'x' + match.captured(2);
        return sizes;
    }

    QProcess bus;
    QProcess watcher;
    QString address;
};

TEST_F(TraySni, TheItemRegistersAndItsActivateBringsTheWindowBack) {
    auto pelorin = startOnBus();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    QString service;
    ASSERT_TRUE(readRegistration(service)) << pelorin->stderrText().toStdString();

    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    ASSERT_TRUE(eventually([&] { return !x11.isViewable(*window); }, std::chrono::seconds(10)))
        << "with a host there is a tray to hide in";
    ASSERT_TRUE(callItem(service, "Activate"));
    EXPECT_TRUE(eventually([&] { return x11.isViewable(*window) && isMaximized(*window); },
                           std::chrono::seconds(10)))
        << "the host's activate click plays the double click's role";

    ASSERT_TRUE(callItem(service, "SecondaryActivate"));
    EXPECT_TRUE(
        pelorin->logs("pelorin.tray: icon activated: middle click", std::chrono::seconds(10)));
    EXPECT_TRUE(x11.syncWithWindowManager(std::chrono::seconds(10)));
    EXPECT_TRUE(x11.isViewable(*window));
}

TEST_F(TraySni, AWindowHiddenWhenTheWatcherGoesComesBackAndHidesAgainOnceAWatcherReturns) {
    auto pelorin = startOnBus();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    QString service;
    ASSERT_TRUE(readRegistration(service)) << pelorin->stderrText().toStdString();
    auto isListed = [&] {
        const auto clients = x11.clientList();
        return std::find(clients.begin(), clients.end(), *window) != clients.end();
    };

    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    ASSERT_TRUE(eventually([&] { return !x11.isViewable(*window) && !isListed(); },
                           std::chrono::seconds(10)));
    watcher.terminate();
    ASSERT_TRUE(watcher.waitForFinished(5000));
    EXPECT_TRUE(eventually(
        [&] {
            const auto state = x11.wmState(*window);
            return state && (*state == 1 || *state == 3) && isListed();
        },
        std::chrono::seconds(5)))
        << "in the task list again, normal or iconic";

    ASSERT_TRUE(startWatcher());
    ASSERT_TRUE(readRegistration(service)) << "the item registers with the new watcher";
    ASSERT_TRUE(callItem(service, "Activate"));
    ASSERT_TRUE(eventually([&] { return x11.isViewable(*window) && isMaximized(*window); },
                           std::chrono::seconds(10)));
    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    EXPECT_TRUE(eventually([&] { return !x11.isViewable(*window) && !isListed(); },
                           std::chrono::seconds(10)))
        << "closing hides to the tray again";
}

TEST_F(TraySni, TheItemOffersEveryIconSizeAndACountInTheMailTitleChangesItsPictures) {
    server.setPage(MailHost, "/mail",
                   "<!doctype html><meta charset='utf-8'><title>Gmail</title><script>"
                   "setInterval(function() { fetch('/news').then(r => r.text())"
                   ".then(t => { document.title = t; }); }, 300);</script>");
    server.setPage(MailHost, "/news", "Gmail");
    auto pelorin = startOnBus();
    ASSERT_TRUE(waitForMainWindowShown());
    QString service;
    ASSERT_TRUE(readRegistration(service)) << pelorin->stderrText().toStdString();
    ASSERT_TRUE(server.waitForRequest(MailHost, "/news", std::chrono::seconds(30)));

    const QString plain = iconPixmaps(service);
    const QStringList sizes = pictureSizes(plain);
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48"})
        EXPECT_TRUE(sizes.contains(size)) << size << " in " << sizes.join(' ').toStdString();

    server.setPage(MailHost, "/news", "收件箱 (3) - Gmail");
    QString badged;
    EXPECT_TRUE(eventually([&] { return (badged = iconPixmaps(service)) != plain; },
                           std::chrono::seconds(10)))
        << "a host is given the pictures with the count";
    EXPECT_EQ(pictureSizes(badged), sizes);
    server.setPage(MailHost, "/news", "收件箱 - Gmail");
    EXPECT_TRUE(eventually([&] { return iconPixmaps(service) == plain; }, std::chrono::seconds(10)))
        << "and the plain ones again";
}
