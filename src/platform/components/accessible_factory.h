#pragma once

#include <QAccessible>
#include <QString>

// Gives assistive technology the program's own interface for one widget class. Only for the
// class itself: Qt asks under each class name of an object, most derived first.
template <class Widget, class Interface>
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<Widget*>(object);
    if (!widget || className != QLatin1String(Widget::staticMetaObject.className()))
        return nullptr;
    return new Interface(widget);
}

// Installs that factory, once a process.
template <class Widget, class Interface> void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFactory<Widget, Interface>);
        return true;
    }();
    Q_UNUSED(installed);
}
