#include "accessible_tree.h"
#include "components/form_window.h"
#include "form_fixture.h"
#include "tabs/tab_strip.h"

#include <QAccessibleActionInterface>

class TabStripAccessibility : public ShownFormFixture {
protected:
    TabStrip& strip() const { return form->NxPageControl1->tabStrip(); }

    QAccessibleInterface* window() const {
        return QAccessible::queryAccessibleInterface(&form->window());
    }

    QAccessibleInterface* tab(size_t row) const {
        return findAccessible(window(), QAccessible::PageTab,
                              QString::fromStdU16String(service(row).tabCaption));
    }
};

TEST_F(TabStripAccessibility, TheStripIsAListOfTheFivePageTabsWithTheActiveOneSelected) {
    const auto lists = findAccessible(window(), QAccessible::PageTabList);
    ASSERT_EQ(lists.size(), 1u) << "one page-tab list in the window";
    EXPECT_EQ(lists.front()->object(), &strip());
    ASSERT_EQ(lists.front()->childCount(), static_cast<int>(ServiceCount));
    for (const size_t active : {size_t{0}, size_t{3}}) {
        form->NxPageControl1->setActivePage(form->NxPageControl1->Pages(static_cast<int>(active)));
        EXPECT_EQ(lists.front()->text(QAccessible::Name),
                  QString::fromStdU16String(service(active).tabCaption))
            << "named after the active page";
        for (size_t row = 0; row < ServiceCount; ++row) {
            SCOPED_TRACE(service(row).pageName + " with " + service(active).pageName + " active");
            QAccessibleInterface* found = tab(row);
            ASSERT_NE(found, nullptr) << "found by its caption";
            EXPECT_EQ(found, lists.front()->child(static_cast<int>(row)));
            EXPECT_EQ(lists.front()->indexOfChild(found), static_cast<int>(row));
            EXPECT_EQ(found->parent(), lists.front());
            const QAccessible::State state = found->state();
            EXPECT_EQ(bool(state.selected), row == active);
            EXPECT_TRUE(state.selectable);
            EXPECT_TRUE(state.focusable);
            EXPECT_FALSE(state.invisible);
            const QRect onScreen =
                strip().tabRects()[row].translated(strip().mapToGlobal(QPoint()));
            EXPECT_EQ(found->rect(), onScreen);
            // Right of the slant, where a click takes this tab whichever is active.
            const QPoint inside(onScreen.center().x() + 8, onScreen.center().y());
            EXPECT_EQ(lists.front()->childAt(inside.x(), inside.y()), found);
            ASSERT_NE(found->actionInterface(), nullptr);
            EXPECT_EQ(found->actionInterface()->actionNames(),
                      QStringList{QAccessibleActionInterface::pressAction()});
        }
    }
}

TEST_F(TabStripAccessibility, PressingATabDoesWhatAClickDoesAndLoadsItsPageOnce) {
    QAccessibleInterface* calendar = tab(1);
    ASSERT_NE(calendar, nullptr);
    calendar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsCalendar);
    ASSERT_TRUE(waitForStartRequest(1));
    EXPECT_TRUE(calendar->state().selected);
    EXPECT_FALSE(tab(0)->state().selected);
    // Pressed again while active, then after a way round: still the one load.
    calendar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    tab(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    calendar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // An absence: a second load asked by a press would arrive within this.
    processEventsFor(std::chrono::milliseconds(400));
    EXPECT_EQ(form->NxPageControl1->ActivePage(), form->tsCalendar);
    EXPECT_EQ(startRequests(1), 1);
    EXPECT_EQ(startRequests(0), 1);
    EXPECT_FALSE(strip().hasFocus()) << "a press leaves the focus where it was";
}

TEST_F(TabStripAccessibility, ATabOfAHiddenWindowIsNotShowing) {
    form->window().hide();
    EXPECT_TRUE(tab(0)->state().invisible);
    form->window().show();
    EXPECT_FALSE(tab(0)->state().invisible);
}
