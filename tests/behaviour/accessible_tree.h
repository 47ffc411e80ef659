#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <functional>
#include <vector>

// The accessible tree under root, depth first, as a screen reader walks it.
inline std::vector<QAccessibleInterface*>
findAccessible(QAccessibleInterface* root,
               const std::function<bool(QAccessibleInterface*)>& match) {
    std::vector<QAccessibleInterface*> found;
    if (!root || !root->isValid())
        return found;
    if (match(root))
        found.push_back(root);
    for (int index = 0; index < root->childCount(); ++index) {
        const auto below = findAccessible(root->child(index), match);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

inline std::vector<QAccessibleInterface*> findAccessible(QAccessibleInterface* root,
                                                         QAccessible::Role role) {
    return findAccessible(root,
                          [role](QAccessibleInterface* node) { return node->role() == role; });
}

inline QAccessibleInterface* findAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                            const QString& name) {
    const auto found = findAccessible(root, [&](QAccessibleInterface* node) {
        return node->role() == role && node->text(QAccessible::Name) == name;
    });
    return found.empty() ? nullptr : found.front();
}
