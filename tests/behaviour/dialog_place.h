#pragma once

#include "components/form_window.h"
#include "form1.h"
#include "tabs/t_nx_page_control.h"

#include <QWidget>

// Where a dialog of a page came up: whether the main window was back from the tray, whether the
// dialog was over it, and which page was on show.
struct DialogPlace {
    bool windowShown = false;
    bool overTheWindow = false;
    TNxTabSheet* activePage = nullptr;
};

inline DialogPlace placeOf(const QWidget& dialog, const TForm1& form) {
    const QWidget& window = form.window();
    return {window.isVisible() && !window.isMinimized(), dialog.parentWidget() == &window,
            form.NxPageControl1->ActivePage()};
}
