#include "behaviour_environment.h"
#include "components/t_application.h"
#include "fake_service_server.h"
#include "fake_tls_server.h"
#include "form1.h"
#include "program_environment.h"
#include "program_log_capture.h"
#include "scratch_home.h"
#include "service_hosts.h"
#include "web/profile/web_context.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {
std::unique_ptr<FakeServiceServer> server;
std::unique_ptr<FakeTlsServer> untrusted;
std::unique_ptr<FakeTlsServer> secure;
std::unique_ptr<ScratchHome> home;
WebContext* web = nullptr;
} // namespace

WebContext& webContext() {
    // Made for the first form that needs one, as the program makes its own just before its form.
    if (!web)
        web = &WebContext::madeFor(*Application, TForm1::webHosts());
    return *web;
}

QStringList defaultBrowserCalls() {
    return home->recordedXdgOpenCalls();
}

void forgetDefaultBrowserCalls() {
    home->clearRecordedXdgOpenCalls();
}

FakeServiceServer& fakeServer() {
    return *server;
}

FakeTlsServer& untrustedServer() {
    return *untrusted;
}

FakeTlsServer& secureServer() {
    return *secure;
}

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void processEventsFor(std::chrono::milliseconds duration) {
    processEventsUntil([] { return false; }, duration);
}

testing::AssertionResult eventsBring(const std::function<bool()>& condition,
                                     const std::function<std::string()>& seen,
                                     std::chrono::milliseconds timeout) {
    if (processEventsUntil(condition, timeout))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "not within " << timeout.count() << " ms; last seen: " << seen();
}

namespace {
// What a person would have seen: the windows on the screen, where the keys went, and what the
// program last said it did.
std::string screenAndLog() {
    std::string said = "windows shown:";
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            said += std::string(" ") + window->metaObject()->className() + " \"" +
                    window->windowTitle().toStdString() + "\"";
    }
    const QWidget* focus = QApplication::focusWidget();
    said += std::string("; focus: ") + (focus ? focus->metaObject()->className() : "none");
    return said + "; the program's last log lines:\n" + lastProgramLogLines(8);
}
} // namespace

testing::AssertionResult eventsBring(const std::function<bool()>& condition,
                                     std::chrono::milliseconds timeout) {
    if (processEventsUntil(condition, timeout))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "not within " << timeout.count() << " ms; " << screenAndLog();
}

std::string hostOf(const std::string& address) {
    return QUrl(QString::fromStdString(address)).host().toStdString();
}

std::string targetOf(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty())
        target = QStringLiteral("/");
    if (url.hasQuery())
        target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return target.toStdString();
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The cases' names need no display, no engine and no servers: CTest reads them at build time.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // A home of its own, so the profile starts empty and nothing leaks into the user's; the
    // default browser is a recording stand-in.
    home = std::make_unique<ScratchHome>();
    home->installRecordingXdgOpen();
    const QProcessEnvironment environment = home->environment();
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "PATH"})
        setenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit().constData(), 1);
    server = std::make_unique<FakeServiceServer>();
    untrusted = std::make_unique<FakeTlsServer>(UntrustedHost);
    secure = std::make_unique<FakeTlsServer>(SecureHost);
    // The TLS hosts on their servers, every other host on the fake server; the secure host's
    // certificate trusted; a fake camera and microphone, so that a page's request for them
    // reaches the program's answer instead of failing for want of a device.
    const auto map = [](const char* host, const FakeTlsServer& tls) {
        return "MAP " + std::string(host) + " 127.0.0.1:" + std::to_string(tls.port()) + ",";
    };
    // The mail host's encrypted pages come from the secure server too, as a real service's do.
    const std::string secureMail =
        "MAP " + std::string(MailHost) + ":443 127.0.0.1:" + std::to_string(secure->port()) + ",";
    const std::string flags = "--host-resolver-rules=\"" + map(UntrustedHost, *untrusted) +
                              map(SecureHost, *secure) + secureMail + server->hostResolverRules() +
                              "\" --disable-gpu --use-fake-device-for-media-stream"
                              " --ignore-certificate-errors-spki-list=" +
                              secure->publicKeyHash();
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
    setenv("QTWEBENGINE_DICTIONARIES_PATH", PELORIN_BUILT_DICTIONARIES, 0);
    // Qt and the engine as the program runs them.
    prepareProgramEnvironment();

    int result = 0;
    {
        TApplication application(argc, argv);
        Application->Initialize();
        Application->Title = "Pelorin";
        captureProgramLog();
        result = RUN_ALL_TESTS();
    }
    secure.reset();
    untrusted.reset();
    server.reset();
    home.reset();
    return result;
}
