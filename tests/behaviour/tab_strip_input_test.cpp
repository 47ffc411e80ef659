#include "components/form_window.h"
#include "form_fixture.h"
#include "key_input.h"
#include "tabs/tab_strip.h"

#include <QTest>

namespace {
enum class Input {
    ClickOnTab,
    ClickOnActiveTab,
    DoubleClickOnTab,
    RightClickOnTab,
    LeftKey,
    RightKey,
    CtrlTab,
    CtrlRight
};

struct InputCase {
    const char* what;
    int activeBefore;
    Input input;
    int target;
    int activeAfter;
    int shows; // OnShow events raised
};
} // namespace

class TabStripInput : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        showForm();
    }

    TabStrip& strip() const { return form->NxPageControl1->tabStrip(); }

    QPoint tabPoint(int index) const {
        const QRect tab = strip().tabRects()[static_cast<size_t>(index)];
        return {tab.center().x() + 8, tab.center().y()};
    }

    void apply(Input input, int target) {
        switch (input) {
        case Input::ClickOnTab:
        case Input::ClickOnActiveTab:
            QTest::mouseClick(&strip(), Qt::LeftButton, {}, tabPoint(target));
            break;
        case Input::DoubleClickOnTab:
            // What the window system delivers: a click, then the second press as a double click.
            QTest::mouseClick(&strip(), Qt::LeftButton, {}, tabPoint(target));
            QTest::mouseDClick(&strip(), Qt::LeftButton, {}, tabPoint(target));
            break;
        case Input::RightClickOnTab:
            QTest::mouseClick(&strip(), Qt::RightButton, {}, tabPoint(target));
            break;
        case Input::LeftKey:
            ASSERT_TRUE(typeKey(strip(), Qt::Key_Left));
            break;
        case Input::RightKey:
            ASSERT_TRUE(typeKey(strip(), Qt::Key_Right));
            break;
        case Input::CtrlTab:
            ASSERT_TRUE(typeKey(strip(), Qt::Key_Tab, Qt::ControlModifier));
            break;
        case Input::CtrlRight:
            ASSERT_TRUE(typeKey(strip(), Qt::Key_Right, Qt::ControlModifier));
            break;
        }
    }
};

TEST_F(TabStripInput, MouseAndKeysSwitchPagesAsAUserExpects) {
    const InputCase cases[] = {
        {"click on an inactive tab", 0, Input::ClickOnTab, 2, 2, 1},
        {"click on the active tab", 1, Input::ClickOnActiveTab, 1, 1, 0},
        {"double click switches on its first press only", 0, Input::DoubleClickOnTab, 3, 3, 1},
        {"right click does not switch", 0, Input::RightClickOnTab, 2, 0, 0},
        {"Right moves to the next page", 1, Input::RightKey, -1, 2, 1},
        {"Left moves to the previous page", 3, Input::LeftKey, -1, 2, 1},
        {"Left on the first page does not wrap", 0, Input::LeftKey, -1, 0, 0},
        {"Right on the last page does not wrap", 4, Input::RightKey, -1, 4, 0},
        {"no Ctrl+Tab switching", 1, Input::CtrlTab, -1, 1, 0},
        {"Ctrl+Right is not a page key", 1, Input::CtrlRight, -1, 1, 0},
    };
    for (const InputCase& inputCase : cases) {
        SCOPED_TRACE(inputCase.what);
        form->NxPageControl1->setActivePage(form->NxPageControl1->Pages(inputCase.activeBefore));
        int shows = 0;
        std::vector<TNotifyEvent> originals;
        for (int index = 0; index < form->NxPageControl1->PageCount(); ++index) {
            TNxTabSheet* page = form->NxPageControl1->Pages(index);
            originals.push_back(page->OnShow);
            page->OnShow = [&shows](TObject*) { ++shows; };
        }
        strip().setFocus();
        apply(inputCase.input, inputCase.target);
        EXPECT_EQ(form->NxPageControl1->ActivePageIndex(), inputCase.activeAfter);
        EXPECT_EQ(shows, inputCase.shows);
        for (int index = 0; index < form->NxPageControl1->PageCount(); ++index)
            form->NxPageControl1->Pages(index)->OnShow = originals[static_cast<size_t>(index)];
    }
}

TEST_F(TabStripInput, TheTabKeyNeverMovesTheFocusToTheStrip) {
    EXPECT_EQ(strip().focusPolicy(), Qt::ClickFocus);
    form->EmbeddedWB1->view().setFocus();
    for (int press = 0; press < 8; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form->window(),
                        Qt::Key_Tab);
        EXPECT_FALSE(strip().hasFocus()) << "after " << press + 1 << " presses of Tab";
    }
    QTest::mouseClick(&strip(), Qt::LeftButton, {}, tabPoint(0));
    EXPECT_TRUE(strip().hasFocus()) << "a click focuses it";
}

TEST_F(TabStripInput, TheActiveCaptionIsBoldAndTheStripIsSilver) {
    form->NxPageControl1->setActivePage(form->tsRSS);
    strip().repaint();
    const QImage image = strip().grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 2, 1), QColor(0xC0, 0xC0, 0xC0))
        << "solid silver background";
    QFont bold = strip().font();
    bold.setBold(true);
    EXPECT_EQ(strip().tabRects()[2].width(), QFontMetrics(form->tsRSS->TabFont().resolve(bold))
                                                     .horizontalAdvance(QStringLiteral("阅读器")) +
                                                 56)
        << "widths are measured in bold";
}
