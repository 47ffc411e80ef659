#include "cookie_page.h"
#include "fake_service_server.h"
#include "pelorin_process.h"
#include "private_display.h"
#include "scratch_home.h"
#include "service_hosts.h"
#include "x11_driver.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

class DisplayLoss : public testing::Test {
protected:
    bool reportedCookie(const std::string& expected) { return ::reportedCookie(server, expected); }

    // Starts the program on display in a home and waits until its mail page has reported its
    // cookies: that of the run before when the round is not the first.
    std::unique_ptr<PelorinProcess> startOn(const PrivateDisplay& display, const ScratchHome& in,
                                            int round) {
        server.clearRequests();
        auto pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, in, server);
        pelorin->environment().insert("DISPLAY", display.name());
        EXPECT_TRUE(pelorin->start());
        EXPECT_TRUE(X11Driver::waitUntil([&] { return reportedCookie("cookies="); },
                                         std::chrono::seconds(30)));
        if (round > 0) {
            EXPECT_TRUE(reportedCookie("kept%3Dyes")) << "the cookie of the run before is kept";
        }
        return pelorin;
    }

    static void expectEndWithZero(PrivateDisplay& display, PelorinProcess& pelorin) {
        display.kill();
        const auto exitCode = pelorin.waitForExit(std::chrono::seconds(30));
        ASSERT_TRUE(exitCode.has_value()) << "the program ends with its display";
        EXPECT_FALSE(pelorin.crashed()) << pelorin.stderrText().toStdString();
        EXPECT_EQ(*exitCode, 0) << pelorin.stderrText().toStdString();
    }

    ScratchHome home;
    FakeServiceServer server;
};

TEST_F(DisplayLoss, TheXServerDyingEndsTheProgramWithZeroKeepingACookieSetJustBefore) {
    server.setPage(MailHost, "/mail", cookiePage);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        PrivateDisplay display;
        ASSERT_TRUE(display.start());
        const auto pelorin = startOn(display, home, round);
        // The cookie is in the engine's store, well inside its 30 s between writes to disk.
        ASSERT_TRUE(
            X11Driver::waitUntil([&] { return cookieStored(server); }, std::chrono::seconds(30)));
        expectEndWithZero(display, *pelorin);
    }
}

namespace {
// The cookie page, which then opens one of the dialogs that run an event loop of their own.
std::string cookiePageOpening(const std::string& openDialog, bool onClick) {
    const std::string then =
        onClick ? "document.onclick = open; fetch('/__report?armed');" : "open();";
    return R"(<!doctype html><title>mail</title><body style="height: 100vh"><script>
const seen = document.cookie;
if (!seen.includes('kept=yes'))
  document.cookie = 'kept=yes; max-age=86400; path=/';
const open = () => {)" +
           openDialog + R"(};
fetch('/__report?cookies=' + encodeURIComponent(seen || 'none')).then(() => {)" +
           then + "});</script>";
}

struct OpenDialog {
    const char* name;
    const char* script;
    bool onClick; // run from a click in the page, as the engine wants for some
};

// The program's save-as question for a download, the print dialog the page asks for, the
// engine's file chooser and the question before another program opens a link.
const OpenDialog openDialogs[] = {
    {"download save-as",
     "const a = document.createElement('a'); a.href = '/report.bin';"
     "a.download = ''; document.body.append(a); a.click();",
     false},
    {"print dialog", "window.print();", false},
    {"file chooser",
     "const input = document.createElement('input'); input.type = 'file';"
     "document.body.append(input); input.click();",
     true},
    {"other program's link", "location.href = 'pelorin-test-scheme://x';", true},
};
} // namespace

TEST_F(DisplayLoss, TheXServerDyingUnderAnOpenDialogEndsWithZeroKeepingTheCookie) {
    server.setResponse(MailHost, "/report.bin",
                       {"0123456789",
                        "application/octet-stream",
                        {{"Content-Disposition", "attachment; filename=report.bin"}}});
    for (const OpenDialog& dialog : openDialogs) {
        SCOPED_TRACE(dialog.name);
        ScratchHome dialogHome;
        server.setPage(MailHost, "/mail", cookiePageOpening(dialog.script, dialog.onClick));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            PrivateDisplay display;
            ASSERT_TRUE(display.start());
            ASSERT_TRUE(display.startWindowManager());
            const auto pelorin = startOn(display, dialogHome, round);
            {
                // The dialog is up once a second window of the program is mapped beside the
                // main one.
                X11Driver x11(display.name().toStdString());
                ASSERT_TRUE(x11.isConnected());
                if (dialog.onClick) {
                    ASSERT_TRUE(server.waitForRequest(MailHost, "/__report?armed",
                                                      std::chrono::seconds(30)));
                }
                int polls = 0;
                ASSERT_TRUE(X11Driver::waitUntil(
                    [&] {
                        std::vector<xcb_window_t> shown;
                        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin")) {
                            if (x11.isViewable(window))
                                shown.push_back(window);
                        }
                        if (shown.size() >= 2)
                            return true;
                        // A click goes to the page once its window is up and drawn.
                        if (dialog.onClick && shown.size() == 1 && polls++ % 25 == 0) {
                            if (const auto frame = x11.geometry(shown.front()))
                                x11.click(frame->x + frame->width / 2,
                                          frame->y + frame->height / 2);
                        }
                        return false;
                    },
                    std::chrono::seconds(30)))
                    << "no dialog shown";
            }
            expectEndWithZero(display, *pelorin);
        }
    }
}
