#include "web/frame/widget_tree_filter.h"

#include <QChildEvent>
#include <QEvent>

WidgetTreeFilter::WidgetTreeFilter(QObject* root) : QObject(root) {
    watch(root);
}

void WidgetTreeFilter::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

bool WidgetTreeFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        watch(static_cast<QChildEvent*>(event)->child());
    return filter(watched, event) || QObject::eventFilter(watched, event);
}
