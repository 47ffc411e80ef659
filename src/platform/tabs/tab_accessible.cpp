/*
 * Answers questions about one tab by asking the strip each time, so that caption, position and
 * state are current without being copied here. Only the strip pointer and the index are kept, and
 * validity is checked before either is used to read a tab or press it.
 */
#include "tabs/tab_accessible.h"

#include "tabs/tab_strip.h"

TabAccessible::TabAccessible(TabStrip* strip, int index) : m_strip(strip), m_index(index) {}

bool TabAccessible::isValid() const {
    // The QPointer turns null when the strip is destroyed; with the strip down to 3 captions,
    // index 3 is no longer valid.
    return m_strip && m_index < m_strip->count();
}

QAccessibleInterface* TabAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(m_strip.data());
}

QString TabAccessible::text(QAccessible::Text t) const {
    if (!isValid() || t != QAccessible::Name)
        return {};
    return m_strip->caption(m_index);
}

QRect TabAccessible::rect() const {
    if (!isValid())
        return {};
    const QRect tab = m_strip->tabRects()[static_cast<size_t>(m_index)];
    // The layout is in the strip's own coordinates, while accessibility clients expect screen
    // coordinates.
    return {m_strip->mapToGlobal(tab.topLeft()), tab.size()};
}

QAccessible::State TabAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const bool active = m_index == m_strip->activeIndex();
    state.invisible = !m_strip->isVisible();
    state.focusable = true;
    state.selectable = true;
    state.selected = active;
    state.focused = active && m_strip->hasFocus();
    return state;
}

void* TabAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the action base lies at another address within this object than the first
    // base, and a void pointer carries no type to correct that.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList TabAccessible::actionNames() const {
    return {pressAction()};
}

void TabAccessible::doAction(const QString& actionName) {
    if (isValid() && actionName == pressAction())
        m_strip->press(m_index);
}
