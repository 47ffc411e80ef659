#pragma once

#include "behaviour_environment.h"

#include <QKeyEvent>
#include <QObject>
#include <QSet>
#include <QTest>
#include <QWidget>

// Types a key (with its modifiers) into a widget and returns once the widget has had every
// key of it. With the desktop's accessibility bridge on, Qt hands each key to the registry
// first, so that a screen reader can take it, and delivers it when the registry answers: in a
// later turn of the event loop, as a user's own key is.
inline bool typeKey(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    struct ReleaseWatch : QObject {
        QSet<int> pending;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyRelease)
                pending.remove(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } watch;
    watch.pending.insert(key);
    const std::pair<Qt::KeyboardModifier, Qt::Key> modifierKeys[] = {
        {Qt::ShiftModifier, Qt::Key_Shift},
        {Qt::ControlModifier, Qt::Key_Control},
        {Qt::AltModifier, Qt::Key_Alt},
        {Qt::MetaModifier, Qt::Key_Meta}};
    for (const auto& [modifier, modifierKey] : modifierKeys) {
        if (modifiers & modifier)
            watch.pending.insert(modifierKey);
    }
    widget.installEventFilter(&watch);
    QTest::keyClick(&widget, key, modifiers);
    const bool delivered = processEventsUntil([&] { return watch.pending.isEmpty(); });
    widget.removeEventFilter(&watch);
    return delivered;
}
