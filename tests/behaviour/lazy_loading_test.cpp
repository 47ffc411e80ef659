#include "components/form_window.h"
#include "form_fixture.h"
#include "key_input.h"
#include "tabs/tab_strip.h"
#include "tray/t_menu_item.h"

#include <QTest>

namespace {
enum class Way { TabClick, ArrowKey, ShowHandler, MenuItem };

std::string wayName(Way way) {
    switch (way) {
    case Way::TabClick:
        return "TabClick";
    case Way::ArrowKey:
        return "ArrowKey";
    case Way::ShowHandler:
        return "ShowHandler";
    case Way::MenuItem:
        return "MenuItem";
    }
    return "Unknown";
}

void PrintTo(Way way, std::ostream* out) {
    *out << wayName(way);
}
} // namespace

class LazyLoading : public ShownFormFixture {
protected:
    TabStrip& strip() const { return form->NxPageControl1->tabStrip(); }

    // Shows the page at row from the page that is active now, which must be its left neighbour
    // for the arrow key.
    void show(size_t row, Way way) {
        switch (way) {
        case Way::TabClick: {
            const QRect tab = strip().tabRects()[row];
            QTest::mouseClick(&strip(), Qt::LeftButton, {},
                              QPoint(tab.center().x() + 8, tab.center().y()));
            break;
        }
        case Way::ArrowKey:
            strip().setFocus();
            ASSERT_TRUE(
                typeKey(strip(), row > static_cast<size_t>(form->NxPageControl1->ActivePageIndex())
                                     ? Qt::Key_Right
                                     : Qt::Key_Left));
            break;
        case Way::ShowHandler:
            eventHandler<TNotifyEvent>(*form->MethodAddress(service(row).showHandler),
                                       "OnShow")(form);
            break;
        case Way::MenuItem:
            form->component<TMenuItem>(service(row).menuItemName).action().trigger();
            break;
        }
    }
};

// Each way in a form of its own.
class AFirstShow : public LazyLoading, public testing::WithParamInterface<Way> {};

TEST_P(AFirstShow, NavigatesExactlyOnceWhicheverWayItComes) {
    const Way way = GetParam();
    show(1, way);
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsCalendar);
    EXPECT_EQ(form->EmbeddedWB2->Tag, 1);
    ASSERT_TRUE(waitForStartRequest(1));
    show(0, way);
    show(1, way);
    // An absence: a second load asked by a show would arrive within this.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(startRequests(1), 1);
    EXPECT_EQ(startRequests(0), 1) << "the mail page was shown again, not reloaded";
}

INSTANTIATE_TEST_SUITE_P(LazyLoading, AFirstShow,
                         testing::Values(Way::TabClick, Way::ArrowKey, Way::ShowHandler,
                                         Way::MenuItem),
                         [](const testing::TestParamInfo<Way>& info) {
                             return wayName(info.param);
                         });

TEST_F(LazyLoading, EveryPageLoadsItsOwnServiceOnlyWhenFirstShown) {
    for (size_t row = 1; row < ServiceCount; ++row) {
        EXPECT_EQ(startRequests(row), 0) << service(row).pageName;
        show(row, Way::ShowHandler);
        ASSERT_TRUE(waitForStartRequest(row)) << service(row).pageName;
    }
    for (size_t row = 0; row < ServiceCount; ++row)
        show(row, Way::MenuItem);
    // An absence: a second load asked by a show would arrive within this.
    processEventsFor(std::chrono::milliseconds(400));
    for (size_t row = 0; row < ServiceCount; ++row)
        EXPECT_EQ(startRequests(row), 1) << service(row).pageName;
}

TEST_F(LazyLoading, ALoadedPageKeepsWhereTheUserWent) {
    show(1, Way::TabClick);
    ASSERT_TRUE(waitForStartRequest(1));
    const QUrl elsewhere(
        QString::fromStdString("http://" + hostOf(service(1).startAddress) + "/calendar/week"));
    form->EmbeddedWB2->view().load(elsewhere);
    // The address changes once the page has arrived, which a busy machine can take a while for.
    ASSERT_TRUE(eventsBring([&] { return form->EmbeddedWB2->view().url() == elsewhere; }));
    show(0, Way::TabClick);
    show(1, Way::TabClick);
    // An absence: a load of the start address asked by the show would arrive within this.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(startRequests(1), 1);
    EXPECT_EQ(fakeServer().countRequests(hostOf(service(1).startAddress), "/calendar/week"), 1);
    EXPECT_EQ(form->EmbeddedWB2->view().url(), elsewhere);
}

TEST_F(LazyLoading, TheArrowKeysStopAtTheEndsWithoutWrapping) {
    strip().setFocus();
    ASSERT_TRUE(typeKey(strip(), Qt::Key_Left));
    EXPECT_EQ(form->NxPageControl1->ActivePageIndex(), 0);
    for (int step = 0; step < 6; ++step)
        ASSERT_TRUE(typeKey(strip(), Qt::Key_Right));
    EXPECT_EQ(form->NxPageControl1->ActivePageIndex(), 4);
}
