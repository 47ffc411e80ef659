#pragma once

class QUrl;

// Hands an address to the desktop's opener, xdg-open, as QDesktopServices does on a Linux
// desktop, but with only stdin, stdout and stderr open in it: Qt before 6.6 gives the opener,
// and the browser it starts, every descriptor the web engine keeps inheritable (its .pak
// files, shared memory, the profile's storage). No signal is held or ignored in it, and its
// parent is init, as with QProcess::startDetached. Without xdg-open, QDesktopServices chooses.
// Returns whether the opener started.
bool openWithDesktop(const QUrl& url);
