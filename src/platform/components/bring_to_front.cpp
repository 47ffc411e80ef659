#include "components/bring_to_front.h"

#include "components/t_control.h"
#include "components/window_recall.h"

#include <QWidget>

void bringToFront(const TControl& control) {
    for (TWinControl* parent = control.Parent(); parent; parent = parent->Parent())
        parent->bringIntoView();
    const QWidget* window = control.widget()->window();
    if (!window->isVisible() || window->isMinimized())
        recallWindow();
}
