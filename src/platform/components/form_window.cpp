#include "components/form_window.h"

#include "x11/x11_window_destruction.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>
#include <utility>

FormWindow::FormWindow() {
    new X11WindowDestruction(*this, [this] { nativeWindowDestroyedElsewhere(); });
}

void FormWindow::nativeWindowDestroyedElsewhere() {
    m_stateOfLostWindow = windowState() & ~Qt::WindowMinimized;
    // Dropped before the hide, which would otherwise unmap a window that no longer exists.
    destroy(true, true);
    hide();
    // A new window is not made in the old one's state: it takes it again once mapped, as at
    // the first show.
    setWindowState(Qt::WindowNoState);
    // Made at once, unmapped, as the hidden window the single-instance guard looks for.
    winId();
    if (onRemadeHidden)
        onRemadeHidden();
}

void FormWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (const auto state = std::exchange(m_stateOfLostWindow, std::nullopt))
        setWindowState(*state);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (!onCloseRequested || onCloseRequested())
        event->accept();
    else
        event->ignore();
}

void FormWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || !onMinimized)
        return;
    // Hiding from inside the state change would unmap the window while the window manager is
    // still iconifying it; the hook runs once the change has settled, if it still holds.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isMinimized() && isVisible() && onMinimized)
                onMinimized();
        },
        Qt::QueuedConnection);
}

bool FormWindow::event(QEvent* event) {
    // Qt 6.4 re-creates the native window (a new X window id) at the first show with a browser
    // view inside, whose render-to-texture surface changes the window's surface type.
    if (event->type() == QEvent::WinIdChange && onNativeWindowChanged)
        onNativeWindowChanged();
    return QMainWindow::event(event);
}
