#include "web/frame/ctrl_shortcut_filter.h"

#include <QKeyEvent>
#include <QWidget>

CtrlShortcutFilter::CtrlShortcutFilter(QWidget* view, QString letters)
    : WidgetTreeFilter(view), m_letters(std::move(letters).toUpper()) {}

bool CtrlShortcutFilter::isDisabledShortcut(const QEvent* event) const {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier) || key->key() < Qt::Key_A ||
        key->key() > Qt::Key_Z)
        return false;
    return m_letters.contains(QChar(u'A' + (key->key() - Qt::Key_A)));
}

bool CtrlShortcutFilter::filter(QObject*, QEvent* event) {
    if (!isDisabledShortcut(event))
        return false;
    event->accept();
    return true;
}
