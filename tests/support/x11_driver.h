#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

// Looks at and drives the X desktop of $DISPLAY the way a user would, for end-to-end tests
// of the real binary: the window tree through xcb, input through XTEST.
class X11Driver {
public:
    struct Geometry {
        int x = 0; // root coordinates
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Geometry&) const = default;
    };

    X11Driver();                                    // connects to $DISPLAY; see isConnected()
    explicit X11Driver(const std::string& display); // ":N", another X server than $DISPLAY
    ~X11Driver();
    X11Driver(const X11Driver&) = delete;
    X11Driver& operator=(const X11Driver&) = delete;

    bool isConnected() const;
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Every window in the tree, not just the top level: a window manager moves a shown
    // window under its frame.
    std::vector<xcb_window_t> findWindowsByClass(const std::string& wmClassClass);
    bool isViewable(xcb_window_t window);
    std::vector<xcb_window_t> clientList();
    std::string title(xcb_window_t window); // _NET_WM_NAME, else WM_NAME
    std::optional<Geometry> geometry(xcb_window_t window);
    std::vector<std::string> netWmState(xcb_window_t window);
    // A CARDINAL property's first value (_NET_WM_DESKTOP, _NET_CURRENT_DESKTOP on the root).
    std::optional<std::uint32_t> cardinal(xcb_window_t window, const std::string& name);
    // WM_STATE's state: 0 Withdrawn, 1 Normal, 3 Iconic; nullopt where no manager set one.
    std::optional<std::uint32_t> wmState(xcb_window_t window);
    // The process that says it owns the window (_NET_WM_PID).
    std::optional<std::uint32_t> windowPid(xcb_window_t window);
    xcb_window_t activeWindow();             // XCB_WINDOW_NONE when there is none
    std::optional<xcb_window_t> trayOwner(); // owner of _NET_SYSTEM_TRAY_S<screen>
    // The first viewable, roughly square window inside the tray's panel: a docked icon.
    std::optional<Geometry> trayIconGeometry();
    // The viewable top-level windows of that class that no window manager frames (override
    // redirect): a program's menus and its other popups.
    std::vector<xcb_window_t> popupWindows(const std::string& wmClassClass);
    // Whether another client holds the keyboard, as a menu that is up does.
    bool keyboardGrabbedElsewhere();

    // Returns once the window manager has handled all it was sent before the call: it answers
    // a frame-extents request for a window of the driver's own, and handles its input in order.
    bool syncWithWindowManager(std::chrono::milliseconds timeout);

    // Polls condition every 20 ms, running the Qt event loop in between when there is one.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout);

    // Input as a user's, through XTEST; a key is a keysym name, with modifiers in front
    // ("ctrl+shift+r"), pressed on the keycode that gives it alone or with Shift. Each returns
    // whether the server took it.
    bool click(int x, int y, int button = 1);
    bool doubleClick(int x, int y);
    bool key(const std::string& keysym); // "ctrl+n", "Return"
    bool keyToWindow(xcb_window_t window, const std::string& keysym);
    // Asks the window to close (WM_DELETE_WINDOW), as a window manager's close button does;
    // works where no window manager runs.
    bool askToClose(xcb_window_t window);
    // Switches workspace as a pager does: a _NET_CURRENT_DESKTOP request to the manager.
    bool setCurrentDesktop(int desktop);
    bool screenshot(const std::string& path); // the whole screen, through ImageMagick
    // One pixel of the screen as 0xRRGGBB; nullopt when the server could not read it.
    std::optional<std::uint32_t> pixel(int x, int y);
    // How many colours the area of the screen shows: 1 for a window not painted yet, more once
    // it carries text; 0 when the server could not read it.
    int colourCount(const Geometry& area);

    xcb_atom_t atom(const std::string& name);

private:
    struct KeyStroke {
        uint8_t keycode;
        bool shift;
    };
    std::optional<KeyStroke> keyStroke(xcb_keysym_t keysym);
    bool fakeInput(uint8_t type, uint8_t detail, int x, int y);
    std::string atomName(xcb_atom_t atom);
    std::vector<xcb_window_t> children(xcb_window_t window);
    std::string wmClassClass(xcb_window_t window);
    std::vector<xcb_window_t> descendants(xcb_window_t window);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_visualid_t m_rootVisual = 0;
    xcb_window_t m_probe = XCB_WINDOW_NONE; // made on first use, never mapped
    xcb_window_t probe();
    int m_screenNumber = 0;
    std::map<std::string, xcb_atom_t> m_atoms;
};
