#pragma once

#include "watched_run.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Runs the program in a child process and, when a fault of the web engine brings that process
// down (SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE, SIGTRAP), starts it again on the page it
// showed, shown or in the tray as it was: a page's fault costs seconds, not every service. A
// second fault within faultsApart ends the program after the user is told, never a loop. A stop
// (SIGTERM, SIGINT, SIGHUP) is handed to the run and never brings it back; nor does any other
// end. This process keeps the profile's lock throughout, so no second copy starts meanwhile.
struct FaultRestart {
    // Runs the program with these arguments; returns its exit code. watch is null where no
    // child process could be made and the program runs unwatched.
    std::function<int(std::vector<std::string>& arguments, WatchedRun* watch)> run;
    // Tells the user, in a child of its own, that the program ends after a second fault.
    std::function<void(std::vector<std::string>& arguments)> tellOfRepeatedFault;
    // Why the program cannot be started again now (its display is gone), or empty.
    std::function<std::string()> whyNotAgain;
    std::chrono::steady_clock::duration faultsApart = std::chrono::minutes(1);
};

// Returns the exit code the program ends with; a run ended by a signal that is not a fault ends
// this process by the same signal.
int runRestartingAfterFaults(const std::vector<std::string>& arguments, const FaultRestart& how);
