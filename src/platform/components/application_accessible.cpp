#include "components/application_accessible.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

QObjectList ApplicationAccessible::windowRoots() {
    QObjectList roots;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() == Qt::Popup)
            continue;
        QAccessibleInterface* root = window->accessibleRoot();
        QObject* object = root ? root->object() : nullptr;
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (object && (!widget || widget->isWindow()))
            roots.append(object);
    }
    return roots;
}

int ApplicationAccessible::childCount() const {
    return static_cast<int>(windowRoots().size());
}

QAccessibleInterface* ApplicationAccessible::child(int index) const {
    const QObjectList roots = windowRoots();
    return index >= 0 && index < roots.size() ? QAccessible::queryAccessibleInterface(roots[index])
                                              : nullptr;
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child ? static_cast<int>(windowRoots().indexOf(child->object())) : -1;
}

namespace {
QAccessibleInterface* applicationFactory(const QString& className, QObject* object) {
    if (object != QCoreApplication::instance() || !qobject_cast<QApplication*>(object) ||
        className != QLatin1String(QApplication::staticMetaObject.className()))
        return nullptr;
    return new ApplicationAccessible;
}
} // namespace

void installApplicationAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&applicationFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
