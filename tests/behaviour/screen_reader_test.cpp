#include "accessible_tree.h"
#include "components/form_window.h"
#include "form_fixture.h"
#include "key_input.h"
#include "page_loader.h"
#include "service_hosts.h"
#include "tabs/tab_strip.h"
#include "tray/t_menu_item.h"

#include <QWebEngineView>

// What a screen reader gets, with the desktop's accessibility bridge on: run on a bus with the
// registry (scripts/accessibility-session), as the behaviour_accessible test does.
namespace {
struct Announced {
    QAccessible::Event type;
    int child;
};

std::vector<Announced> announced;
QObject* announcer = nullptr;

void recordAnnouncement(QAccessibleEvent* event) {
    if (event->object() == announcer && event->child() >= 0)
        announced.push_back({event->type(), event->child()});
}

enum class Way { TabClick, ArrowKey, MenuItem, NewWindowRequest };

struct WayCase {
    const char* what;
    Way way;
    bool stripFocused; // afterwards: then the tab takes the focus too
};
} // namespace

class ScreenReader : public ShownFormFixture {
protected:
    void SetUp() override {
        ShownFormFixture::SetUp();
        ASSERT_TRUE(QAccessible::isActive())
            << "needs the accessibility bridge: run under scripts/accessibility-session";
    }

    void TearDown() override {
        QAccessible::installUpdateHandler(nullptr);
        ShownFormFixture::TearDown();
    }

    TabStrip& strip() const { return form->NxPageControl1->tabStrip(); }

    void listen() {
        announced.clear();
        announcer = &strip();
        QAccessible::installUpdateHandler(&recordAnnouncement);
    }

    // Shows the calendar, the mail page's right-hand neighbour.
    void showCalendar(Way way) {
        switch (way) {
        case Way::TabClick: {
            const QRect tab = strip().tabRects()[1];
            QTest::mouseClick(&strip(), Qt::LeftButton, {},
                              QPoint(tab.center().x() + 8, tab.center().y()));
            break;
        }
        case Way::ArrowKey:
            strip().setFocus();
            ASSERT_TRUE(typeKey(strip(), Qt::Key_Right));
            break;
        case Way::MenuItem:
            form->component<TMenuItem>(service(1).menuItemName).action().trigger();
            break;
        case Way::NewWindowRequest:
            runScript(*form->EmbeddedWB1,
                      QStringLiteral("window.open('%1'); 1")
                          .arg(QString::fromStdString(service(1).startAddress + "?eid=meeting")));
            break;
        }
        ASSERT_TRUE(
            eventsBring([&] { return form->NxPageControl1->ActivePage() == form->tsCalendar; }));
    }
};

TEST_F(ScreenReader, ChoosingATabAnyWayAnnouncesItsSelectionAndItsFocusWhileTheStripHasIt) {
    const WayCase cases[] = {
        {"a click on the tab", Way::TabClick, true},
        {"the Right key", Way::ArrowKey, true},
        {"the tray menu", Way::MenuItem, false},
        {"a page's new-window request for the service", Way::NewWindowRequest, false},
    };
    for (const WayCase& wayCase : cases) {
        SCOPED_TRACE(wayCase.what);
        form->NxPageControl1->setActivePage(form->tsGMail);
        form->EmbeddedWB1->view().setFocus();
        listen();
        showCalendar(wayCase.way);
        QAccessible::installUpdateHandler(nullptr);
        EXPECT_EQ(strip().hasFocus(), wayCase.stripFocused);
        std::vector<std::pair<QAccessible::Event, int>> expected;
        if (wayCase.stripFocused)
            expected.emplace_back(QAccessible::Focus, 1);
        expected.emplace_back(QAccessible::Selection, 1);
        std::vector<std::pair<QAccessible::Event, int>> seen;
        for (const Announced& event : announced)
            seen.emplace_back(event.type, event.child);
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(ScreenReader, AMailPagesLinkIsInTheTreeAndOnlyThePageOnShowIsReached) {
    ASSERT_TRUE(
        loadTestPage(*form->EmbeddedWB1, MailHost, "/inbox",
                     "<html><head><meta charset='utf-8'><title>收件箱</title></head>"
                     "<body><h1>收件箱</h1><a href='/mail/compose'>写邮件</a></body></html>"));
    QAccessibleInterface* mailView =
        QAccessible::queryAccessibleInterface(&form->EmbeddedWB1->view());
    QAccessibleInterface* link = nullptr;
    ASSERT_TRUE(eventsBring([&] {
        link = findAccessible(mailView, QAccessible::Link, QStringLiteral("写邮件"));
        return link != nullptr;
    })) << "the mail page's link, as a screen reader reads it";
    const QRect viewOnScreen(form->EmbeddedWB1->view().mapToGlobal(QPoint()),
                             form->EmbeddedWB1->view().size());
    EXPECT_TRUE(viewOnScreen.contains(link->rect())) << "where the link is drawn";
    EXPECT_FALSE(link->state().invisible || link->state().offscreen);

    TEmbeddedWB* browsers[] = {form->EmbeddedWB1, form->EmbeddedWB2, form->EmbeddedWB3,
                               form->EmbeddedWB4, form->EmbeddedWB5};
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form->window());
    for (const size_t active : {size_t{2}, size_t{0}}) {
        form->NxPageControl1->setActivePage(form->NxPageControl1->Pages(static_cast<int>(active)));
        for (size_t row = 0; row < ServiceCount; ++row) {
            SCOPED_TRACE(service(row).pageName + " with " + service(active).pageName + " active");
            QWebEngineView* view = &browsers[row]->view();
            EXPECT_EQ(bool(QAccessible::queryAccessibleInterface(view)->state().invisible),
                      row != active);
            // The engine reports a hidden page's content as showing; a reader walking the
            // window meets only the page on show.
            const auto reached = findAccessible(
                window, [view](QAccessibleInterface* node) { return node->object() == view; });
            EXPECT_EQ(reached.size(), row == active ? 1u : 0u);
        }
        EXPECT_EQ(findAccessible(window, QAccessible::Link, QStringLiteral("写邮件")) != nullptr,
                  active == 0);
    }
}
