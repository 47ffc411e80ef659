#include "program_restart.h"

#include "held_signals.h"
#include "single_instance_guard.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
constexpr std::string_view ServiceArgument = "--restarted-on-service=";
constexpr std::string_view HiddenArgument = "--restarted-hidden";

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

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
    bool restarted = false;
    RestartState state;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (i > 0 && argument.starts_with(ServiceArgument)) {
            const std::string_view number = argument.substr(ServiceArgument.size());
            restarted =
                std::from_chars(number.data(), number.data() + number.size(), state.service).ec ==
                std::errc();
        } else if (i > 0 && argument == HiddenArgument) {
            state.hidden = true;
        } else {
            m_arguments.emplace_back(argument);
        }
    }
    if (restarted)
        m_resumed = state;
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
    std::vector<std::string> arguments = m_arguments;
    arguments.push_back(std::string(ServiceArgument) + std::to_string(state.service));
    if (state.hidden)
        arguments.emplace_back(HiddenArgument);
    std::vector<std::string> environment = m_environment;
    std::fflush(nullptr);
    ::execve("/proc/self/exe", pointersTo(arguments).data(), pointersTo(environment).data());
    std::fprintf(stderr, "pelorin: cannot start again: %s\n", std::strerror(errno));
    std::fflush(nullptr);
    std::_Exit(1);
}
