#include "x11_window_class.h"

#include <QGuiApplication>
#include <string>
#include <xcb/xcb.h>

void setX11WindowClass(WId window, std::string_view instanceName, std::string_view className) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window)
        return;
    std::string value;
    value.append(instanceName).push_back('\0');
    value.append(className).push_back('\0');
    xcb_connection_t* connection = x11->connection();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()),
                        value.data());
    xcb_flush(connection);
}
