#pragma once

class QWidget;

// What the user is told when the web engine could no longer start the processes that draw the
// pages, and the program started afresh for it or, when that did not help, ends.
namespace EngineLossNotice {
// Left open beside the window, which carries on: window may be null, when it is in the tray.
void tellOfRestart(QWidget* window);
// Waits for the user's answer, as the program ends after it.
void tellOfEnd(QWidget* window);
// The program was brought down by a fault of the engine and started again: left open beside
// the window, or alone when it is in the tray (window null).
void tellOfFaultRestart(QWidget* window);
// Brought down again soon after: waits for the user's answer, as the program ends after it.
void tellOfRepeatedFault();
} // namespace EngineLossNotice
