#pragma once

class QString;

// Tells the user of something that went wrong and waits for nothing: a window of its own, as
// the window it came from may be gone (a popup that only downloaded closes), not modal, closed
// with 确定. text is plain text, broken to the dialog's width.
void showWarningNotice(const QString& title, const QString& text);
