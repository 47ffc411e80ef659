#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TabStrip;

// What assistive technology sees of the self-painted tab strip: a page-tab list with one page
// tab per caption, as it sees a QTabBar.
class TabStripAccessible : public QAccessibleWidget {
public:
    explicit TabStripAccessible(TabStrip* strip);
    ~TabStripAccessible() override;

    TabStrip* strip() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;

private:
    // The tabs' interfaces are made when first asked for and kept, as QTabBar's are, so that
    // a tab keeps its identity on the bus.
    mutable QHash<int, QAccessible::Id> m_tabs;
};
