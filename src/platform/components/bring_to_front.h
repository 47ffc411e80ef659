#pragma once

class TControl;

// Puts a control before the user: every control it sits in is brought into view (a tab page
// becomes its page control's active page, whose OnShow may bring the window back), and a
// window still hidden or minimized is called back the way its tray installed.
void bringToFront(const TControl& control);
