#include "x11/x11_window_destruction.h"

#include <QCoreApplication>
#include <QWidget>
#include <xcb/xcb.h>

X11WindowDestruction::X11WindowDestruction(QWidget& widget, std::function<void()> onDestroyed)
    : QObject(&widget), m_widget(widget), m_onDestroyed(std::move(onDestroyed)) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowDestruction::~X11WindowDestruction() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowDestruction::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    const WId current = m_widget.internalWinId();
    if (current == 0 || destroyed->window != current)
        return false;
    // Not inside Qt's own dispatch of the event.
    QMetaObject::invokeMethod(
        this,
        [this, current] {
            if (m_widget.internalWinId() == current && m_onDestroyed)
                m_onDestroyed();
        },
        Qt::QueuedConnection);
    return false;
}
