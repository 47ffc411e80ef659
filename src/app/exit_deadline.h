#pragma once

#include <chrono>

// Bounds the end of a run once its message loop has returned, whatever the web engine's helper
// processes do. The engine's teardown asks its zygotes about each renderer that ended and waits
// for the answer without a limit: with the zygotes stopped (SIGSTOP) the end waited for good.
// After helpersLimit the program's own child processes, the engine's helpers, are killed,
// which answers that wait and lets the teardown and the writing of the profile's storage go
// on; after endLimit the process ends with exitCode, saying so in one line on stderr.
// Chromium's browser watches its own shutdown likewise (ShutdownWatcherHelper) and ends itself
// when it hangs. The watch lasts until the process ends.
void armExitDeadline(std::chrono::milliseconds helpersLimit, std::chrono::milliseconds endLimit,
                     int exitCode);
