#pragma once

#include <QIcon>
#include <QImage>

// The sizes the tray icon is offered in, so that no panel scales a smaller one up to a blur or
// clips a larger one.
inline constexpr int TrayIconSizes[] = {16, 22, 24, 32, 48};

// The plain picture of one size with a count of unread things on it: at 16 px a counter over
// the lower part, from 22 px a smaller one in the lower right corner, so the picture stays
// known. Up to 99 the number, above "99+" (".." at 16 px, where three figures cannot be read).
// 0 or less: the plain picture.
QImage pictureWithCount(const QImage& plain, int count);

// The tray icon in every size of TrayIconSizes with the count drawn for each; the pictures
// come from plain's.
QIcon trayIconWithCount(const QIcon& plain, int count);
