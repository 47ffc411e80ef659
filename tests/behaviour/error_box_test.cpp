#include "form_fixture.h"
#include "show_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

class NavigateFailure : public FormFixture {};

TEST_F(NavigateFailure, LeavesTheFlagDownReportsTheErrorAndAsksAgainNextTime) {
    ServiceEntry broken = service(1);
    broken.startAddress = "http://[broken/calendar/render";
    auto showBroken = [&] {
        return TApplication::runHandler([&] {
            ShowService(broken, form->serviceView(service(1)), *form->NxPageControl1,
                        *form->CoolTrayIcon1);
        });
    };
    EXPECT_FALSE(showBroken());
    EXPECT_EQ(form->EmbeddedWB2->Tag, 0);
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail) << "the error stops the show";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(broken.startAddress), std::string::npos) << errors[0];

    EXPECT_FALSE(showBroken());
    EXPECT_EQ(errors.size(), 2u) << "the next show asks the browser again";

    form->tsCalendarShow(form);
    EXPECT_EQ(form->EmbeddedWB2->Tag, 1);
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsCalendar);
    EXPECT_TRUE(waitForStartRequest(1));
}

TEST_F(NavigateFailure, BlankAddressesAreIgnoredWithoutError) {
    for (const std::string& blank : {std::string(), std::string("   "), std::string(" \t\r\n"),
                                     std::string("\x01\x02\x1f", 3), std::string("\0\0", 2)}) {
        EXPECT_NO_THROW(form->EmbeddedWB3->NavigateTo(blank));
    }
    // An absence: an error box for a blank address would come with the next turns of the loop.
    processEventsFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(form->EmbeddedWB3->view().url().isEmpty());
}

TEST_F(NavigateFailure, AddressesTheEngineCannotTakeAreErrorsForTheCaller) {
    for (const std::string bad : {"http://[::1", "calendar/render", "://nothing"})
        EXPECT_THROW(form->EmbeddedWB3->NavigateTo(bad), std::runtime_error) << bad;
}

TEST(ErrorBox, ShowsTheErrorWithAnErrorIconUnderTheTitleThenCarriesOn) {
    Application->OnException = nullptr;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        }
    });
    closer.start(50);
    const bool completed =
        TApplication::runHandler([] { throw std::runtime_error("无法打开地址“x”"); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(title, QStringLiteral("Pelorin"));
    EXPECT_EQ(text, QStringLiteral("无法打开地址“x”"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(TApplication::runHandler([] {})) << "the program carries on";
}
