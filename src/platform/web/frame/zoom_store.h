#pragma once

#include <QString>

// Each service's zoom, kept across runs in a small settings file of the program's own
// (zoom.conf in its folder under the XDG config folder).
namespace ZoomStore {
// 1.0 for a key never stored, or a value that is not a number.
double load(const QString& key);
// 1.0 is not written: a file holds only the pages the user zoomed.
void save(const QString& key, double factor);
QString filePath();
} // namespace ZoomStore
