#include "fault_restart.h"

#include "restart_arguments.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool isFault(int signal) {
    for (const int fault : {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
        if (signal == fault)
            return true;
    }
    return false;
}

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&set, signal);
    return set;
}

// The program's own processes wait for theirs.
void unblockChildSignals() {
    sigset_t children;
    sigemptyset(&children);
    sigaddset(&children, SIGCHLD);
    ::sigprocmask(SIG_UNBLOCK, &children, nullptr);
}

// Starts work in a child process that ends with this one; -1 when no process can be made.
template <typename Work> pid_t startChild(int signals, Work work) {
    const pid_t watcher = ::getpid();
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::close(signals);
    // Killed with the watcher, as the program was before it had one; the watcher may have
    // ended before this was set.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != watcher)
        ::_exit(1);
    unblockChildSignals();
    std::exit(work());
}

struct ChildEnd {
    int status = 0;
    bool stopAsked = false; // a stop was handed to the child
};

// Waits for the child to end, handing it every stop request that comes meanwhile. The signals
// stay blocked while read from signals (a signalfd), so that one that comes between two reads
// waits for the next, and the process is seen holding them back.
ChildEnd waitForChild(pid_t child, int signals) {
    ChildEnd end;
    for (;;) {
        signalfd_siginfo info{};
        if (::read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // No way to hear of the child's end: wait for it, as a stop would be lost anyway.
            ::waitpid(child, &end.status, 0);
            return end;
        }
        if (info.ssi_signo != SIGCHLD) {
            end.stopAsked = true;
            ::kill(child, static_cast<int>(info.ssi_signo));
            continue;
        }
        if (::waitpid(child, &end.status, WNOHANG) == child)
            return end;
    }
}

[[noreturn]] void endBy(int signal) {
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

WatchedRun* sharedRun() {
    void* memory = ::mmap(nullptr, sizeof(WatchedRun), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : new (memory) WatchedRun;
}
} // namespace

int runRestartingAfterFaults(const std::vector<std::string>& arguments, const FaultRestart& how) {
    const sigset_t set = watchedSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    WatchedRun* const watch = sharedRun();
    const int signals = ::signalfd(-1, &set, SFD_CLOEXEC);
    const RestartArguments started = readRestartArguments(arguments);
    std::vector<std::string> next = arguments;
    std::optional<std::chrono::steady_clock::time_point> lastFault;
    for (;;) {
        pid_t child = -1;
        if (watch && signals >= 0) {
            watch->restartAsked = false;
            child = startChild(signals, [&] { return how.run(next, watch); });
        }
        if (child < 0) {
            // No process to spare for a watch: the program runs on its own.
            unblockChildSignals();
            return how.run(next, nullptr);
        }
        const ChildEnd end = waitForChild(child, signals);
        if (WIFEXITED(end.status)) {
            if (end.stopAsked || !watch->restartAsked)
                return WEXITSTATUS(end.status);
            // The run asked to be started again (the engine could no longer draw pages).
            next = argumentsResuming(started.own, {watch->service, watch->hidden, false});
            continue;
        }
        const int signal = WIFSIGNALED(end.status) ? WTERMSIG(end.status) : SIGKILL;
        if (end.stopAsked || !isFault(signal))
            endBy(signal);
        if (const std::string why = how.whyNotAgain ? how.whyNotAgain() : std::string();
            !why.empty()) {
            // Brought down with its display, most likely: a start now would fail as well.
            std::fprintf(stderr, "pelorin: brought down by %s; not starting again: %s\n",
                         ::strsignal(signal), why.c_str());
            return 1;
        }
        const auto now = std::chrono::steady_clock::now();
        if (lastFault && now - *lastFault < how.faultsApart) {
            std::fprintf(stderr, "pelorin: brought down again by %s; ending\n",
                         ::strsignal(signal));
            std::vector<std::string> told = started.own;
            const pid_t teller = startChild(signals, [&] {
                how.tellOfRepeatedFault(told);
                return 0;
            });
            if (teller > 0 && waitForChild(teller, signals).stopAsked)
                return 0;
            return 1;
        }
        lastFault = now;
        std::fprintf(stderr, "pelorin: brought down by %s; starting again\n", ::strsignal(signal));
        next = argumentsResuming(started.own, {watch->service, watch->hidden, true});
    }
}
