#include "program_restart.h"

#include "held_signals.h"
#include "single_instance_guard.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
// The window is gone on this side once the application is; the X server may take a moment
// longer to drop it, and the next copy would take it for another copy running.
void waitUntilTheWindowIsGone() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    try {
        while (anotherCopyIsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } catch (...) {
        // No display to look at: the next copy finds out for itself and says so.
    }
}
} // namespace

ProgramRestart::ProgramRestart(int argc, char** argv) {
    RestartArguments read = readRestartArguments({argv, argv + argc});
    m_arguments = std::move(read.own);
    m_resumed = read.resumed;
    for (char** variable = environ; variable && *variable; ++variable)
        m_environment.emplace_back(*variable);
}

void ProgramRestart::startAfresh(const RestartState& state) const {
    // A request to stop that comes from here on waits for the next copy, which ends at once.
    holdBackTerminationSignals();
    waitUntilTheWindowIsGone();
    // The engine's processes that ended unseen (the killed zygotes) would stay as zombies of
    // the next copy, which knows nothing of them.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::vector<std::string> arguments = argumentsResuming(m_arguments, state);
    std::vector<std::string> environment = m_environment;
    std::fflush(nullptr);
    ::execve("/proc/self/exe", argumentPointers(arguments).data(),
             argumentPointers(environment).data());
    std::fprintf(stderr, "pelorin: cannot start again: %s\n", std::strerror(errno));
    std::fflush(nullptr);
    std::_Exit(1);
}
