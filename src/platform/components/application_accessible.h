#pragma once

#include <QAccessibleObject>
#include <QObjectList>

// The program for assistive technology, with its windows as its children. Qt 6.11 also lists
// each web view's offscreen drawing window there, whose root is the engine's widget inside its
// page: a second copy of the page on show, and a way into the hidden pages the page stack
// leaves out. A window whose root is a widget inside another window is left out; what it holds
// is reached through that window.
class ApplicationAccessible : public QAccessibleApplication {
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    static QObjectList windowRoots();
};

// Before the application object exists: the interface Qt makes for it first is the one it keeps.
void installApplicationAccessible();
