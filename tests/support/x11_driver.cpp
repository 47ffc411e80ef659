#include "x11_driver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <X11/Xlib.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <xcb/xtest.h>

namespace {

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

std::string propertyBytes(xcb_get_property_reply_t* reply) {
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<size_t>(xcb_get_property_value_length(reply)));
}

// WM_CLASS holds "instance\0class\0".
std::string classPart(const std::string& wmClass) {
    const auto instanceEnd = wmClass.find('\0');
    if (instanceEnd == std::string::npos) {
        return {};
    }
    const std::string rest = wmClass.substr(instanceEnd + 1);
    return rest.substr(0, rest.find('\0'));
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool runXdotool(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(5000)) {
        return false;
    }
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// xdotool's names for the modifiers, as the tests write them.
xcb_keysym_t keysymNamed(const std::string& name) {
    const std::string lower = lowerCase(name);
    if (lower == "ctrl" || lower == "control")
        return XStringToKeysym("Control_L");
    if (lower == "shift")
        return XStringToKeysym("Shift_L");
    if (lower == "alt")
        return XStringToKeysym("Alt_L");
    if (lower == "super")
        return XStringToKeysym("Super_L");
    return XStringToKeysym(name.c_str());
}

} // namespace

X11Driver::X11Driver() : X11Driver(std::string()) {}

X11Driver::X11Driver(const std::string& display) {
    m_connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &m_screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    m_root = screens.data->root;
    m_rootVisual = screens.data->root_visual;
}

X11Driver::~X11Driver() {
    if (m_probe != XCB_WINDOW_NONE)
        xcb_destroy_window(m_connection, m_probe);
    xcb_disconnect(m_connection);
}

bool X11Driver::isConnected() const {
    return xcb_connection_has_error(m_connection) == 0 && m_root != XCB_WINDOW_NONE;
}

xcb_atom_t X11Driver::atom(const std::string& name) {
    if (auto found = m_atoms.find(name); found != m_atoms.end()) {
        return found->second;
    }
    auto reply = owned(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    m_atoms[name] = value;
    return value;
}

std::string X11Driver::atomName(xcb_atom_t atom) {
    auto reply = owned(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply) {
        return {};
    }
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::vector<xcb_window_t> X11Driver::children(xcb_window_t window) {
    auto reply =
        owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!reply) {
        return {};
    }
    const xcb_window_t* first = xcb_query_tree_children(reply.get());
    return {first, first + xcb_query_tree_children_length(reply.get())};
}

std::string X11Driver::wmClassClass(xcb_window_t window) {
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        nullptr));
    return classPart(propertyBytes(reply.get()));
}

std::vector<xcb_window_t> X11Driver::descendants(xcb_window_t window) {
    std::vector<xcb_window_t> result;
    for (xcb_window_t child : children(window)) {
        result.push_back(child);
        const auto below = descendants(child);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

std::vector<xcb_window_t> X11Driver::findWindowsByClass(const std::string& wmClassClass) {
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> level{m_root};
    // One level at a time, with all its requests sent before the first reply is read:
    // a round trip per window would make the walk slow on a busy desktop.
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t window : level) {
            trees.push_back(xcb_query_tree(m_connection, window));
        }
        std::vector<xcb_window_t> next;
        for (auto cookie : trees) {
            // A window may vanish during the walk; its reply is then null.
            auto reply = owned(xcb_query_tree_reply(m_connection, cookie, nullptr));
            if (reply) {
                const xcb_window_t* first = xcb_query_tree_children(reply.get());
                next.insert(next.end(), first, first + xcb_query_tree_children_length(reply.get()));
            }
        }
        std::vector<xcb_get_property_cookie_t> classes;
        for (xcb_window_t window : next) {
            classes.push_back(xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS,
                                               XCB_ATOM_STRING, 0, 256));
        }
        for (size_t i = 0; i < next.size(); ++i) {
            auto reply = owned(xcb_get_property_reply(m_connection, classes[i], nullptr));
            if (classPart(propertyBytes(reply.get())) == wmClassClass) {
                found.push_back(next[i]);
            }
        }
        level = std::move(next);
    }
    return found;
}

bool X11Driver::isViewable(xcb_window_t window) {
    auto reply = owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<xcb_window_t> X11Driver::clientList() {
    auto reply = owned(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_root, atom("_NET_CLIENT_LIST"),
                                                XCB_ATOM_WINDOW, 0, 4096),
                               nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

std::string X11Driver::title(xcb_window_t window) {
    auto netName =
        owned(xcb_get_property_reply(m_connection,
                                     xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"),
                                                      atom("UTF8_STRING"), 0, 4096),
                                     nullptr));
    if (netName && netName->type != XCB_ATOM_NONE) {
        return propertyBytes(netName.get());
    }
    auto name =
        owned(xcb_get_property_reply(m_connection,
                                     xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                                     nullptr));
    return propertyBytes(name.get());
}

std::optional<X11Driver::Geometry> X11Driver::geometry(xcb_window_t window) {
    auto size = owned(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    auto origin = owned(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!size || !origin) {
        return std::nullopt;
    }
    return Geometry{origin->dst_x, origin->dst_y, size->width, size->height};
}

std::vector<std::string> X11Driver::netWmState(xcb_window_t window) {
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    std::vector<std::string> names;
    if (!reply || reply->format != 32) {
        return names;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) {
        names.push_back(atomName(atoms[i]));
    }
    return names;
}

std::optional<std::uint32_t> X11Driver::cardinal(xcb_window_t window, const std::string& name) {
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom(name), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<std::uint32_t> X11Driver::wmState(xcb_window_t window) {
    const xcb_atom_t wmStateAtom = atom("WM_STATE");
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, wmStateAtom, wmStateAtom, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::optional<std::uint32_t> X11Driver::windowPid(xcb_window_t window) {
    auto reply = owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

xcb_window_t X11Driver::activeWindow() {
    auto reply = owned(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_root, atom("_NET_ACTIVE_WINDOW"),
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

std::optional<xcb_window_t> X11Driver::trayOwner() {
    const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S" + std::to_string(m_screenNumber));
    auto reply = owned(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
    if (!reply || reply->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return reply->owner;
}

std::optional<X11Driver::Geometry> X11Driver::trayIconGeometry() {
    // The test desktop's panel, trayer's (class "trayer", its group leader "Trayer") or
    // stalonetray's; the icons are embedded inside the panel, whose frame the window manager
    // puts anywhere in the tree.
    for (xcb_window_t window : descendants(m_root)) {
        const std::string panelClass = lowerCase(wmClassClass(window));
        if ((panelClass.find("trayer") == std::string::npos &&
             panelClass.find("stalonetray") == std::string::npos) ||
            !isViewable(window)) {
            continue;
        }
        for (xcb_window_t inner : descendants(window)) {
            if (!isViewable(inner)) {
                continue;
            }
            const auto box = geometry(inner);
            if (box && box->width >= 8 && box->width <= 64 && box->height >= 8 &&
                box->height <= 64) {
                return box;
            }
        }
    }
    return std::nullopt;
}

std::vector<xcb_window_t> X11Driver::popupWindows(const std::string& wanted) {
    std::vector<xcb_window_t> found;
    for (const xcb_window_t window : children(m_root)) {
        auto attributes = owned(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        if (attributes && attributes->override_redirect &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE && wmClassClass(window) == wanted)
            found.push_back(window);
    }
    return found;
}

// A grab for the driver's own window, which is never mapped: the server answers that another
// client holds the keyboard before it looks at the window, and grants no grab for an unmapped
// one, so the probe takes the keyboard from no one.
bool X11Driver::keyboardGrabbedElsewhere() {
    auto reply =
        owned(xcb_grab_keyboard_reply(m_connection,
                                      xcb_grab_keyboard(m_connection, 0, probe(), XCB_CURRENT_TIME,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                      nullptr));
    return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

xcb_window_t X11Driver::probe() {
    if (m_probe == XCB_WINDOW_NONE) {
        m_probe = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_probe, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_rootVisual, 0, nullptr);
    }
    return m_probe;
}

bool X11Driver::syncWithWindowManager(std::chrono::milliseconds timeout) {
    const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
    xcb_delete_property(m_connection, probe(), extents);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = m_probe;
    request.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(m_connection);
    return waitUntil(
        [&] {
            auto reply = owned(xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, m_probe, extents, XCB_ATOM_CARDINAL, 0, 4),
                nullptr));
            return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) > 0;
        },
        timeout);
}

bool X11Driver::waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    constexpr auto pollInterval = std::chrono::milliseconds(20);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // An in-process test's own windows and browsers must keep running while it waits.
        auto* application = QCoreApplication::instance();
        if (application && application->thread() == QThread::currentThread()) {
            QEventLoop loop;
            QTimer::singleShot(pollInterval, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            std::this_thread::sleep_for(pollInterval);
        }
    }
}

// XTEST on the driver's own connection: the same real input xdotool makes, without a process
// start and xdotool's own pauses for every click, which long runs of clicks would pay.
bool X11Driver::fakeInput(uint8_t type, uint8_t detail, int x, int y) {
    const xcb_void_cookie_t cookie =
        xcb_test_fake_input_checked(m_connection, type, detail, XCB_CURRENT_TIME, m_root,
                                    static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    return !owned(xcb_request_check(m_connection, cookie));
}

bool X11Driver::click(int x, int y, int button) {
    const auto detail = static_cast<uint8_t>(button);
    return fakeInput(XCB_MOTION_NOTIFY, 0, x, y) && fakeInput(XCB_BUTTON_PRESS, detail, x, y) &&
           fakeInput(XCB_BUTTON_RELEASE, detail, x, y);
}

bool X11Driver::doubleClick(int x, int y) {
    if (!click(x, y))
        return false;
    // A person's pause between the two clicks, well inside the double-click interval.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    return click(x, y);
}

std::optional<X11Driver::KeyStroke> X11Driver::keyStroke(xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int first = setup->min_keycode;
    auto mapping = owned(xcb_get_keyboard_mapping_reply(
        m_connection,
        xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                 static_cast<uint8_t>(setup->max_keycode - first + 1)),
        nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return std::nullopt;
    const int perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int keycodes = xcb_get_keyboard_mapping_keysyms_length(mapping.get()) / perKeycode;
    // The key alone first, then with Shift: as a user types it.
    for (int column = 0; column < std::min(perKeycode, 2); ++column) {
        for (int index = 0; index < keycodes; ++index) {
            if (keysyms[index * perKeycode + column] == keysym)
                return KeyStroke{static_cast<uint8_t>(first + index), column == 1};
        }
    }
    return std::nullopt;
}

bool X11Driver::key(const std::string& keysym) {
    // Not through xdotool: on Debian forky it holds Alt for a plain F5 (the function keys
    // repeat their keysym on the Alt levels there), and the window manager takes Alt+F5.
    std::vector<uint8_t> held;
    std::istringstream parts(keysym);
    std::string part;
    bool shifted = false;
    while (std::getline(parts, part, '+')) {
        const xcb_keysym_t wanted = keysymNamed(part);
        if (wanted == NoSymbol)
            return false;
        const auto stroke = keyStroke(wanted);
        if (!stroke)
            return false;
        if (stroke->shift && !shifted) {
            const auto shift = keyStroke(XStringToKeysym("Shift_L"));
            if (!shift)
                return false;
            held.push_back(shift->keycode);
        }
        shifted = shifted || stroke->shift || lowerCase(part) == "shift";
        held.push_back(stroke->keycode);
    }
    if (held.empty())
        return false;
    bool taken = true;
    for (const uint8_t keycode : held)
        taken = fakeInput(XCB_KEY_PRESS, keycode, 0, 0) && taken;
    for (auto keycode = held.rbegin(); keycode != held.rend(); ++keycode)
        taken = fakeInput(XCB_KEY_RELEASE, *keycode, 0, 0) && taken;
    return taken;
}

bool X11Driver::keyToWindow(xcb_window_t window, const std::string& keysym) {
    // Focus, then real (XTEST) keys: synthetic events to a window are ignored by many programs.
    return runXdotool({"windowfocus", QString::number(window)}) && key(keysym);
}

bool X11Driver::askToClose(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&event));
    auto error = owned(xcb_request_check(m_connection, sent));
    return !error;
}

bool X11Driver::setCurrentDesktop(int desktop) {
    return runXdotool({"set_desktop", QString::number(desktop)});
}

bool X11Driver::screenshot(const std::string& path) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("import"), {"-window", "root", QString::fromStdString(path)});
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

int X11Driver::colourCount(const Geometry& area) {
    auto image = owned(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(area.x),
                      static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                      static_cast<uint16_t>(area.height), ~0u),
        nullptr));
    if (!image)
        return 0;
    // 32-bit BGRX, as in pixel(); the unused byte is left out.
    const auto length = static_cast<std::size_t>(xcb_get_image_data_length(image.get()));
    const uint8_t* bgrx = xcb_get_image_data(image.get());
    std::set<std::uint32_t> colours;
    for (std::size_t at = 0; at + 4 <= length; at += 4)
        colours.insert(static_cast<std::uint32_t>(bgrx[at + 2]) << 16 |
                       static_cast<std::uint32_t>(bgrx[at + 1]) << 8 | bgrx[at]);
    return static_cast<int>(colours.size());
}

std::optional<std::uint32_t> X11Driver::pixel(int x, int y) {
    auto image = owned(xcb_get_image_reply(m_connection,
                                           xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                         m_root, static_cast<int16_t>(x),
                                                         static_cast<int16_t>(y), 1, 1, ~0u),
                                           nullptr));
    // The test desktop's root is 24 bits deep, stored as 32-bit BGRX.
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return std::nullopt;
    const uint8_t* bgrx = xcb_get_image_data(image.get());
    return static_cast<std::uint32_t>(bgrx[2]) << 16 | static_cast<std::uint32_t>(bgrx[1]) << 8 |
           bgrx[0];
}
