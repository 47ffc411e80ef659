#pragma once

#include <QString>

class QWidget;

// One alert, confirm or prompt of a page, or its question before it is left, as the user sees
// it: the program's caption and icon, the page's text, the site it comes from, and, for a page
// that asks again and again, the offer to hear no more from it.
struct PageDialogRequest {
    enum Kind { Alert, Confirm, Prompt, Leave };
    Kind kind = Alert;
    QString site;
    QString message;
    QString defaultValue; // a prompt's
    bool offerBlocking = false;
};

struct PageDialogAnswer {
    bool accepted = false; // a question before leaving: leave
    QString text;          // a prompt's, whole
    bool blockFurther = false;
};

// The text of the check box that stops a page's further dialogs.
QString blockFurtherDialogsText();

// Runs the dialog modal to the parent's window only, so the tray menu and the program's other
// windows stay usable, and returns when the user has answered or the program ends. A text too
// long for a message box scrolls inside a dialog that fits the screen.
PageDialogAnswer runPageDialog(QWidget* parent, const PageDialogRequest& request);
