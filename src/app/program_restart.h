#pragma once

#include "restart_arguments.h"

#include <optional>
#include <string>
#include <vector>

// Starts the program afresh in this same process, with the command line and environment it was
// started with and the state to take over as arguments: the process id stays, so whoever
// started the program still has it. Only once the application is gone: its window, whose look
// the guard of the next copy makes, and the profile's lock go with it.
class ProgramRestart {
public:
    // Before the program changes its environment.
    ProgramRestart(int argc, char** argv);

    // The state the copy before this one left, when this copy is a restart.
    const std::optional<RestartState>& resumed() const { return m_resumed; }

    [[noreturn]] void startAfresh(const RestartState& state) const;

private:
    std::vector<std::string> m_arguments; // the program's own, without the state
    std::vector<std::string> m_environment;
    std::optional<RestartState> m_resumed;
};
