#include "tabs/page_stack_accessible.h"

#include "tabs/page_stack.h"

PageStackAccessible::PageStackAccessible(PageStack* stack)
    : QAccessibleWidget(stack, QAccessible::LayeredPane) {}

QWidget* PageStackAccessible::shownPage() const {
    return static_cast<PageStack*>(widget())->currentWidget();
}

int PageStackAccessible::childCount() const {
    return shownPage() ? 1 : 0;
}

QAccessibleInterface* PageStackAccessible::child(int index) const {
    return index == 0 && shownPage() ? QAccessible::queryAccessibleInterface(shownPage()) : nullptr;
}

int PageStackAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && shownPage() && child->object() == shownPage() ? 0 : -1;
}
