#include "cookie_page.h"
#include "fake_service_server.h"
#include "pelorin_process.h"
#include "scratch_home.h"
#include "service_hosts.h"
#include "x11_driver.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {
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
    void kill() {
        m_server.kill();
        m_server.waitForFinished();
    }
    ~PrivateDisplay() { kill(); }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QProcess m_server;
};
} // namespace

class DisplayLoss : public testing::Test {
protected:
    bool reportedCookie(const std::string& expected) { return ::reportedCookie(server, expected); }

    ScratchHome home;
    FakeServiceServer server;
};

TEST_F(DisplayLoss, TheXServerDyingEndsTheProgramWithZeroKeepingACookieSetJustBefore) {
    server.setPage(MailHost, "/mail", cookiePage);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        server.clearRequests();
        PrivateDisplay display;
        ASSERT_TRUE(display.start());
        PelorinProcess pelorin(PELORIN_BINARY, home, server);
        pelorin.environment().insert("DISPLAY", display.name());
        ASSERT_TRUE(pelorin.start());
        ASSERT_TRUE(X11Driver::waitUntil([&] { return reportedCookie("cookies="); },
                                         std::chrono::seconds(30)));
        if (round > 0) {
            EXPECT_TRUE(reportedCookie("kept%3Dyes")) << "the cookie of the run before is kept";
        }
        // Well inside the engine's 30 s between writes of its cookie store.
        QThread::sleep(1);
        display.kill();
        const auto exitCode = pelorin.waitForExit(std::chrono::seconds(30));
        ASSERT_TRUE(exitCode.has_value()) << "the program ends with its display";
        EXPECT_FALSE(pelorin.crashed()) << pelorin.stderrText().toStdString();
        EXPECT_EQ(*exitCode, 0) << pelorin.stderrText().toStdString();
    }
}
