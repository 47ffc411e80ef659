#include "tabs/page_stack.h"

#include "components/accessible_factory.h"
#include "tabs/page_stack_accessible.h"

#include <QAccessible>

PageStack::PageStack(QWidget* parent) : QStackedWidget(parent) {
    installAccessibleFactory<PageStack, PageStackAccessible>();
    // The only child changed; bridges that take the event read the children again.
    connect(this, &QStackedWidget::currentChanged, this, [this] {
        if (!QAccessible::isActive())
            return;
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    });
}
