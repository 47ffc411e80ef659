#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class QWidget;

// Calls back, from the event loop, once another program has destroyed the X window of a
// widget (xdotool windowclose, a window manager's kill of the window): Qt 6.4 goes on taking
// the widget for shown on a window that no longer exists, so showing it again does nothing.
// Qt's own re-creation of a native window does not count: the widget has a new id by then.
class X11WindowDestruction : public QObject, public QAbstractNativeEventFilter {
public:
    X11WindowDestruction(QWidget& widget, std::function<void()> onDestroyed);
    ~X11WindowDestruction() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& m_widget;
    std::function<void()> m_onDestroyed;
};
