#pragma once

#include <QIcon>

// The program's own picture: 16 × 16 for the title bar and the tray, 32 × 32 for the task
// bar, larger sizes for the desktop's menus.
QIcon programIcon();
