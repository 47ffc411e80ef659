#pragma once

#include "web/browser/popup_window.h"

#include <QApplication>
#include <vector>

// The program's popup windows, shown or closed and not yet gone.
inline std::vector<PopupWindow*> popupWindows() {
    std::vector<PopupWindow*> popups;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* popup = qobject_cast<PopupWindow*>(window))
            popups.push_back(popup);
    }
    return popups;
}

// The program's popups now up.
inline std::vector<PopupWindow*> shownPopups() {
    std::vector<PopupWindow*> popups;
    for (PopupWindow* popup : popupWindows()) {
        if (popup->isVisible())
            popups.push_back(popup);
    }
    return popups;
}
