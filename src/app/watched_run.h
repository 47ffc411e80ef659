#pragma once

#include <atomic>
#include <cstddef>

// What a run of the program shares with the launcher that watches it, in memory both processes
// map: where the run stands, so that a run started again after this one was brought down comes
// back as it was, and whether the run asked to be started again.
struct WatchedRun {
    std::atomic<std::size_t> service{0}; // the row of the service whose page is active
    std::atomic<bool> hidden{false};     // the window is in the tray
    std::atomic<bool> restartAsked{false};
};

static_assert(std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "shared between processes, so it must not need a lock");

// The module's entries, looked up by the launcher.
using RunApplicationEntry = int (*)(int argc, char** argv, WatchedRun* watch);
using TellOfRepeatedFaultEntry = void (*)(int argc, char** argv);
