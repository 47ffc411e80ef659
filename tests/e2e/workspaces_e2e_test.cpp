#include "tray_session.h"

// Pelorin on a desktop of several workspaces. Under fluxbox (the e2e_fluxbox run) a workspace
// switch leaves the window Iconic, as an iconify does; under icewm it only unmaps it.
class Workspaces : public TraySession {
protected:
    void TearDown() override {
        // The desktop outlives the test: the next one starts on the first workspace.
        x11.setCurrentDesktop(0);
        TraySession::TearDown();
    }

    std::optional<std::uint32_t> currentDesktop() {
        return x11.cardinal(x11.root(), "_NET_CURRENT_DESKTOP");
    }

    bool switchTo(std::uint32_t desktop) {
        return x11.setCurrentDesktop(static_cast<int>(desktop)) &&
               x11.waitUntil([&] { return currentDesktop() == desktop; }, std::chrono::seconds(5));
    }

    // Still managed by the window manager and in its task list, not withdrawn into the tray.
    bool isLeftInPlace() {
        const auto state = x11.wmState(window);
        return state && *state != 0 && isListed();
    }
};

TEST_F(Workspaces, SwitchingAwayAndBackLeavesTheWindowInPlaceAndAMinimizeStillHidesIt) {
    ASSERT_EQ(currentDesktop(), 0u);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto hiddenBefore = pelorin->logLines(HiddenToTray).size();
        ASSERT_TRUE(switchTo(1));
        // A wrong hide to the tray would come from the unmapping or iconifying the switch did.
        EXPECT_TRUE(
            pelorin->logStaysWithout(HiddenToTray, std::chrono::milliseconds(800), hiddenBefore));
        EXPECT_TRUE(isLeftInPlace()) << "WM_STATE " << x11.wmState(window).value_or(99);
        ASSERT_TRUE(switchTo(0));
        EXPECT_TRUE(eventually([&] { return x11.isViewable(window) && isMaximized(window); },
                               std::chrono::seconds(5)))
            << "shown again on its workspace";
        ASSERT_TRUE(stillRunning());
    }
    // The title bar's minimize, on the workspace the user is on, still hides to the tray.
    ASSERT_TRUE(minimizeToTray());
    ASSERT_TRUE(showFromTray());
}

TEST_F(Workspaces, ComingBackFromTheTrayBringsTheWindowToTheWorkspaceTheUserIsOn) {
    struct Case {
        const char* name;
        bool hideFirst; // hidden in the tray, or only left behind on the first workspace
    };
    const Case cases[] = {{"hidden in the tray", true}, {"left on the other workspace", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(switchTo(0));
        ASSERT_TRUE(showFromTray());
        ASSERT_TRUE(eventually([&] { return x11.cardinal(window, "_NET_WM_DESKTOP") == 0u; },
                               std::chrono::seconds(5)));
        if (c.hideFirst)
            hideWithAltF4();
        ASSERT_TRUE(switchTo(1));
        ASSERT_TRUE(showFromTray());
        EXPECT_TRUE(eventually([&] { return x11.cardinal(window, "_NET_WM_DESKTOP") == 1u; },
                               std::chrono::seconds(5)))
            << "on workspace " << x11.cardinal(window, "_NET_WM_DESKTOP").value_or(99);
        EXPECT_EQ(currentDesktop(), 1u) << "the user stays where they are";
    }
}
