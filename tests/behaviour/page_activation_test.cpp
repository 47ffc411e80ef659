#include "form_fixture.h"

#include <QApplication>
#include <QWidget>

namespace {
struct ShowRecord {
    std::string page;
    std::string activeWhenRaised;
    bool previousHidden;
    bool ownWidgetShown;
};
} // namespace

class PageActivation : public FormFixture {
protected:
    // Wraps every page's OnShow so the test sees when it runs and what the control looked like.
    void recordShows() {
        TNxPageControl& pages = *form->NxPageControl1;
        for (int index = 0; index < pages.PageCount(); ++index) {
            TNxTabSheet* page = pages.Pages(index);
            TNotifyEvent original = page->OnShow;
            page->OnShow = [this, page, original, &pages](TObject* Sender) {
                shows.push_back({page->Name, pages.ActivePage()->Name,
                                 previous && previous->widget()->isHidden(),
                                 !page->widget()->isHidden()});
                original(Sender);
            };
        }
    }

    std::vector<ShowRecord> shows;
    TNxTabSheet* previous = nullptr;
};

TEST_F(PageActivation, ActivatingTheActivePageRaisesNothing) {
    recordShows();
    ASSERT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);
    form->NxPageControl1->setActivePage(form->tsGMail);
    EXPECT_TRUE(shows.empty());
}

TEST_F(PageActivation, HidesTheOldPageRecordsTheNewOneThenRaisesItsOnShow) {
    recordShows();
    previous = form->tsGMail;
    form->NxPageControl1->setActivePage(form->tsRSS);
    ASSERT_EQ(shows.size(), 1u) << "OnShow runs once, before the setter returns";
    EXPECT_EQ(shows[0].page, "tsRSS");
    EXPECT_EQ(shows[0].activeWhenRaised, "tsRSS");
    EXPECT_TRUE(shows[0].previousHidden);
    EXPECT_TRUE(shows[0].ownWidgetShown);
    EXPECT_EQ(form->NxPageControl1->ActivePageIndex(), 2);
}

TEST_F(PageActivation, TheMailPageIsActivatedAndRequestedWhileTheFormIsCreated) {
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsGMail);
    EXPECT_EQ(form->EmbeddedWB1->Tag, 1) << "asked to load before the window is shown";
    EXPECT_FALSE(form->Visible());
    for (TEmbeddedWB* other :
         {form->EmbeddedWB2, form->EmbeddedWB3, form->EmbeddedWB4, form->EmbeddedWB5})
        EXPECT_EQ(other->Tag, 0) << other->Name;
    ASSERT_TRUE(waitForStartRequest(0));
    // An absence: another page's load asked at the start would arrive within this.
    processEventsFor(std::chrono::milliseconds(500));
    for (const RecordedRequest& request : pageRequests())
        EXPECT_EQ(request.host + request.target,
                  hostOf(service(0).startAddress) + targetOf(service(0).startAddress));
}

namespace {
// Every object of the program's widgets and of the application, with their children: what a
// switch would leave behind if it kept something of its own (a shortcut, a connection's
// helper, an accessibility object, a popup never closed).
std::size_t objectsOfTheProgram() {
    std::size_t count = qApp->findChildren<QObject*>().size();
    for (QWidget* window : QApplication::topLevelWidgets())
        count += 1 + window->findChildren<QObject*>().size();
    return count;
}

// The count once the event loop has done what the last switch left for it (the engine's own
// timers, deletions deferred), the same three times in a row. The program's running loop
// deletes what a switch deferred (the main window's layout makes an animation of the page
// area at each switch); processing events outside a running loop does not.
std::size_t settledObjectCount() {
    std::size_t last = objectsOfTheProgram();
    std::size_t steady = 0;
    processEventsUntil([&] {
        // A count is settled when it stays: nothing announces the end of the engine's work.
        processEventsFor(std::chrono::milliseconds(50));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::size_t now = objectsOfTheProgram();
        steady = now == last ? steady + 1 : 0;
        last = now;
        return steady >= 3;
    });
    return last;
}
} // namespace

TEST_F(PageActivation, TabSwitchesLeaveNoObjectOfTheProgramBehind) {
    showForm();
    TNxPageControl& pages = *form->NxPageControl1;
    const auto switchTo = [&](int index) {
        pages.setActivePage(pages.Pages(index));
        ASSERT_TRUE(pages.Pages(index)->widget()->isVisible());
        // Paced as a person switches, the loop running between: the engine tells the page it
        // is visible and draws it, and nothing marks the end of that work.
        processEventsFor(std::chrono::milliseconds(10));
    };
    for (int index = 0; index < pages.PageCount(); ++index) {
        ASSERT_NO_FATAL_FAILURE(switchTo(index));
        ASSERT_TRUE(waitForStartRequest(static_cast<size_t>(index)));
    }
    // Past the first round, which makes what every later show uses.
    for (int round = 0; round < 20; ++round)
        ASSERT_NO_FATAL_FAILURE(switchTo(round % pages.PageCount()));
    const std::size_t before = settledObjectCount();
    constexpr int Switches = 200;
    for (int round = 0; round < Switches; ++round)
        ASSERT_NO_FATAL_FAILURE(switchTo((round * 2 + 1) % pages.PageCount()));
    const std::size_t after = settledObjectCount();
    // A few objects come and go with the engine's work of the moment; one a switch would be
    // two hundred.
    EXPECT_LE(after, before + 10) << "before " << before << ", after " << Switches << " switches "
                                  << after;
}
