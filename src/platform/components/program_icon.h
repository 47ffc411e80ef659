#pragma once

#include <QIcon>
#include <QPixmap>
#include <string>

// The program's own picture: 16 × 16 for the title bar and the tray, 32 × 32 for the task
// bar, larger sizes for the desktop's menus.
QIcon programIcon();

// The name the program's icon is installed under in the desktop's icon theme.
QString programIconName();

// The picture a setting names (a resource path); throws EDefinitionError when there is none.
QPixmap namedPicture(const std::string& resource);

// The program's icon with a picture of a setting's own in place of the one of its size.
QIcon programIconWith(const QPixmap& picture);
