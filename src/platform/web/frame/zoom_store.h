#pragma once

#include <QString>

// Each service's zoom, kept across runs in a small settings file of the program's own
// (zoom.conf in its folder under the XDG config folder, in the INI form QSettings wrote). It
// is read as the user's services file is, a regular file only and never blocking, and written
// whole by a new file put in its place, with no lock file to wait on: one copy of the program
// runs for a user, and it writes from its main thread alone.
namespace ZoomStore {
// 1.0 for a key never stored, a value that is not a number, or a file that cannot be read.
double load(const QString& key);
// 1.0 is not written: a file holds only the pages the user zoomed. A write that cannot be
// made (a FIFO or a folder in the file's place, no room, no permission) is dropped, with a
// line on stderr.
void save(const QString& key, double factor);
QString filePath();
} // namespace ZoomStore
