#include "form_fixture.h"
#include "show_service.h"
#include "sleep_while_hidden.h"
#include "tray/t_cool_tray_icon.h"

#include <QSignalSpy>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

class SleepingService : public ShownFormFixture {
protected:
    static constexpr size_t MailRow = 0;
    static constexpr size_t TranslationRow = 3;

    QWebEnginePage& page(size_t row) const {
        return *form->serviceView(service(row)).browser.view().page();
    }

    void show(size_t row) const {
        eventHandler<TNotifyEvent>(*form->MethodAddress(service(row).showHandler), "OnShow")(form);
    }
};

// The translation page, hidden a while, gives back its renderer; the mail page, hidden longer,
// keeps running. Shown again, the translation page comes back where the user left it, its
// history kept.
TEST_F(SleepingService, TheTranslationSleepsOnceHiddenAWhileAndWakesWhenShownTheMailNever) {
    auto* sleep = page(TranslationRow).findChild<SleepWhileHidden*>();
    ASSERT_NE(sleep, nullptr) << "the translation page may sleep";
    sleep->setDelay(std::chrono::milliseconds(300));
    EXPECT_EQ(page(MailRow).findChild<SleepWhileHidden*>(), nullptr);

    // Counted once the mail page is in, as a page of the test before this one can still be
    // heard from at the start.
    ASSERT_TRUE(eventsBring([&] { return !page(MailRow).isLoading(); }));
    const int mailRequestsWhileShown = startRequests(MailRow);
    QSignalSpy loaded(&page(TranslationRow), &QWebEnginePage::loadFinished);
    show(TranslationRow); // from here on the mail page is hidden
    ASSERT_TRUE(eventsBring([&] { return !loaded.isEmpty(); }));
    ASSERT_TRUE(waitForStartRequest(TranslationRow));
    // The user went on from the start address (a text translated).
    const std::string& start = service(TranslationRow).startAddress;
    const std::string left = start + "?text=%E4%BD%A0%E5%A5%BD";
    page(TranslationRow).load(QUrl(QString::fromStdString(left)));
    const auto leftRequests = [&] {
        return fakeServer().countRequests(hostOf(left), targetOf(left));
    };
    ASSERT_TRUE(eventsBring([&] { return leftRequests() == 1; }));
    ASSERT_TRUE(eventsBring([&] { return page(TranslationRow).history()->canGoBack(); }));
    form->CoolTrayIcon1->HideToTray();

    ASSERT_TRUE(eventsBring([&] {
        return page(TranslationRow).lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
    }));
    EXPECT_EQ(page(TranslationRow).renderProcessPid(), 0);
    EXPECT_EQ(page(MailRow).lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_NE(page(MailRow).renderProcessPid(), 0);

    show(TranslationRow);
    EXPECT_TRUE(form->window().isVisible());
    ASSERT_TRUE(eventsBring([&] { return leftRequests() == 2; }))
        << "the woken page loads again the address it was on";
    EXPECT_EQ(startRequests(TranslationRow), 1) << "not the start address";
    EXPECT_TRUE(page(TranslationRow).history()->canGoBack()) << "its history kept";
    EXPECT_EQ(page(TranslationRow).lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_TRUE(eventsBring([&] { return page(TranslationRow).renderProcessPid() != 0; }));
    EXPECT_EQ(startRequests(MailRow), mailRequestsWhileShown) << "the mail page was never reloaded";
    EXPECT_TRUE(errors.empty());
}
