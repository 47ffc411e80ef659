#pragma once

class QWebEngineView;

// Opens the print dialog and prints the page to the printer chosen there.
void printWithDialog(QWebEngineView& view);

// window.print() does the same.
void offerPrintDialog(QWebEngineView& view);
