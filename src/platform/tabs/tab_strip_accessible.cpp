/*
 * Presents the strip's captions as child interfaces that are created on demand and looked up by
 * index. Each child is registered with Qt once and remembered by its id, so repeated questions get
 * the same object until this interface is destroyed and removes them. Counts, positions and focus
 * are read from the strip at the time of asking.
 */
#include "tabs/tab_strip_accessible.h"

#include "tabs/tab_accessible.h"
#include "tabs/tab_strip.h"
#include "tabs/tab_strip_layout.h"

TabStripAccessible::TabStripAccessible(TabStrip* strip)
    : QAccessibleWidget(strip, QAccessible::PageTabList) {}

TabStripAccessible::~TabStripAccessible() {
    // The tab interfaces have no QObject whose end would remove them from Qt's registry, so they
    // are removed here by id.
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

TabStrip* TabStripAccessible::strip() const {
    return static_cast<TabStrip*>(widget());
}

int TabStripAccessible::childCount() const {
    return strip()->count();
}

QAccessibleInterface* TabStripAccessible::child(int index) const {
    // Checked before the lookup: if the captions shrink from 4 to 3, index 3 gives null although
    // its interface is still kept.
    if (index < 0 || index >= childCount())
        return nullptr;
    // An index not asked for before gives 0, which is never the id of a registered interface.
    if (const QAccessible::Id id = m_tabs.value(index))
        return QAccessible::accessibleInterface(id);
    auto* tab = new TabAccessible(strip(), index);
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabStripAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Role and parent together establish that this is one of our own tabs, which the static cast
    // below relies on.
    if (!child || child->role() != QAccessible::PageTab || child->parent() != this)
        return -1;
    return static_cast<const TabAccessible*>(child)->index();
}

QAccessibleInterface* TabStripAccessible::childAt(int x, int y) const {
    const int index = TabStripLayout::tabAt(strip()->tabRects(), strip()->activeIndex(),
                                            strip()->mapFromGlobal(QPoint(x, y)));
    return child(index);
}

QAccessibleInterface* TabStripAccessible::focusChild() const {
    // With no active tab the index is -1, and child turns that into null.
    return strip()->hasFocus() ? child(strip()->activeIndex()) : nullptr;
}

QString TabStripAccessible::text(QAccessible::Text t) const {
    // Named after the active page, as a QTabBar is.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return strip()->caption(strip()->activeIndex());
    return QAccessibleWidget::text(t);
}
