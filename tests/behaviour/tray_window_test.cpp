#include "components/form_window.h"
#include "form_fixture.h"
#include "program_log_capture.h"
#include "tray/t_cool_tray_icon.h"
#include "x11/x11_iconify.h"
#include "x11_driver.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTest>

// The window's trips to the tray and back, in-process on the test desktop, whose tray is trayer.
class TrayWindow : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "needs the test desktop's tray";
        showForm();
        ASSERT_TRUE(eventsBring([&] { return form->WindowState() == TWindowState::wsMaximized; }));
    }

    bool closeQuery() {
        bool CanClose = true;
        form->FormCloseQuery(form, CanClose);
        return CanClose;
    }

    bool waitUntilHidden() {
        return processEventsUntil([&] { return !form->Visible(); });
    }

    // Until the window manager has answered what the program asked of it and Qt has read the
    // answer, the window's state is the one asked for, not the one it got.
    bool settleWithWindowManager() {
        QGuiApplication::sync();
        const bool answered = x11.syncWithWindowManager(std::chrono::seconds(10));
        QGuiApplication::sync();
        return answered;
    }

    X11Driver x11;
};

TEST_F(TrayWindow, TheCloseQueryRefusesAndHidesUntilTheExitFlagIsSet) {
    EXPECT_FALSE(closeQuery());
    EXPECT_TRUE(waitUntilHidden());

    form->CoolTrayIcon1->ShowFromTray();
    ASSERT_TRUE(eventsBring([&] { return form->Visible(); }));
    form->Tag = 1;
    EXPECT_TRUE(closeQuery());
    // An absence: a hide the query asked for would come with the next turns of the loop.
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(form->Visible()) << "the query itself leaves an accepted close to the platform";
}

TEST_F(TrayWindow, AMaximizedWindowComesBackMaximizedWhicheverWayItWent) {
    enum class Way { Close, Minimize };
    for (const Way way : {Way::Close, Way::Minimize}) {
        SCOPED_TRACE(way == Way::Close ? "close" : "minimize");
        if (way == Way::Close)
            form->window().close();
        else // as the title bar's button or a pager asks: the window manager iconifies it
            requestX11Iconify(form->window().winId());
        ASSERT_TRUE(waitUntilHidden());
        EXPECT_TRUE(form->CoolTrayIcon1->trayIcon().isVisible()) << "the icon stays";

        // At once, as a tray menu click can: the manager may still be withdrawing the window.
        form->CoolTrayIcon1->ShowFromTray();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window().windowHandle()));
        ASSERT_TRUE(settleWithWindowManager());
        EXPECT_TRUE(eventsBring([&] { return form->WindowState() == TWindowState::wsMaximized; }))
            << "state " << static_cast<int>(form->WindowState());
        EXPECT_FALSE(form->window().isMinimized());
    }
}

TEST_F(TrayWindow, OnlyADoubleClickOnTheXEmbedIconRestores) {
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    };
    const Case cases[] = {
        {QSystemTrayIcon::Trigger, false},
        {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Context, false},
        {QSystemTrayIcon::DoubleClick, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        form->window().close();
        ASSERT_TRUE(waitUntilHidden());
        const qsizetype before = programLogCount(QStringLiteral("icon activated:"));
        emit form->CoolTrayIcon1->trayIcon().activated(c.reason);
        ASSERT_TRUE(
            programLogs(QStringLiteral("icon activated:"), std::chrono::seconds(15), before));
        EXPECT_EQ(form->Visible(), c.restores);
    }
}
