#pragma once

#include <string>

// The engine switches the program runs with, ahead of whatever the user put in
// QTWEBENGINE_CHROMIUM_FLAGS, so that a switch the user gives again wins.
std::string engineSwitches(const char* userFlags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS to engineSwitches() of its current value; before the
// engine starts.
void applyEngineSwitches();
