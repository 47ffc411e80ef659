#include "web/browser/bring_to_front.h"

#include "components/t_control.h"
#include "components/window_recall.h"
#include "tabs/t_nx_page_control.h"
#include "tabs/t_nx_tab_sheet.h"

#include <QWidget>

void bringToFront(const TControl& control) {
    for (TWinControl* parent = control.Parent(); parent; parent = parent->Parent()) {
        if (auto* page = dynamic_cast<TNxTabSheet*>(parent); page && page->PageControl())
            page->PageControl()->setActivePage(page);
    }
    const QWidget* window = control.widget()->window();
    if (!window->isVisible() || window->isMinimized())
        recallWindow();
}
