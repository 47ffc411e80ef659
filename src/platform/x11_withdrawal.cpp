#include "x11_withdrawal.h"

#include <QGuiApplication>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, std::size_t length) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(length), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool isWithdrawn(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wmState) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, wmState, wmState, 0, 1),
                               nullptr),
        &std::free);
    if (!reply)
        return true; // the window is gone: nothing to wait for
    if (reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return true;
    constexpr uint32_t withdrawnState = 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == withdrawnState;
}

} // namespace

void waitForX11Withdrawal(WId window, std::chrono::milliseconds timeout) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto xcbWindow = static_cast<xcb_window_t>(window);
    static constexpr char name[] = "WM_STATE";
    const xcb_atom_t wmState = internAtom(connection, name, sizeof name - 1);
    if (wmState == XCB_ATOM_NONE)
        return;
    // The manager's answer is a few milliseconds away unless it is busy; the loop is bounded
    // for a manager that never answers.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!isWithdrawn(connection, xcbWindow, wmState) &&
           std::chrono::steady_clock::now() < deadline)
        QThread::msleep(2);
}
