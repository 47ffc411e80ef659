#pragma once

// True when a window of the program's class already exists on this display, shown or
// hidden: this copy must then end at once. A look-up, not a lock. Throws EDisplayUnavailable
// when there is no display.
bool anotherCopyIsRunning();
