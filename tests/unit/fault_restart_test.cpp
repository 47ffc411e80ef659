#include "fault_restart.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// The watch in a process of its own (gtest's death tests fork one), the program stood in for by
// runs that end as the case says. What each run was given is appended to a file, as the runs'
// processes share nothing else with the test.
namespace {
class FaultRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/pelorin-fault-restart.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        m_folder = folder;
        m_runs = m_folder + "/runs";
    }

    void TearDown() override {
        std::remove(m_runs.c_str());
        std::remove((m_folder + "/told").c_str());
        ::rmdir(m_folder.c_str());
    }

    // Each line: the arguments of one run, joined by spaces.
    std::vector<std::string> runs() const {
        std::ifstream file(m_runs);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    bool told() const { return std::ifstream(m_folder + "/told").good(); }

    // A watch whose runs record their arguments, then end as endRun says for the run's number
    // (0 for the first).
    FaultRestart watchWith(std::function<int(int run, WatchedRun& watch)> endRun) const {
        FaultRestart how;
        how.run = [this, endRun](std::vector<std::string>& arguments, WatchedRun* watch) {
            // A run brought down leaves no core file behind.
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            const int run = static_cast<int>(runs().size());
            std::ofstream file(m_runs, std::ios::app);
            for (std::size_t i = 0; i < arguments.size(); ++i)
                file << (i ? " " : "") << arguments[i];
            file << '\n';
            file.close();
            return endRun(run, *watch);
        };
        how.tellOfRepeatedFault = [this](std::vector<std::string>&) {
            std::ofstream(m_folder + "/told") << "told\n";
        };
        return how;
    }

    static int watched(const FaultRestart& how) {
        return runRestartingAfterFaults({"pelorin", "--own"}, how);
    }

    std::string m_folder;
    std::string m_runs;
};

// Ends the run by the signal, as a fault of the engine would (or a stop it did not take).
int bringDown(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(signal);
    return 99;
}
} // namespace

TEST_F(FaultRestartTest, AFaultStartsTheRunAgainWhereItWasOnceAndAnExitEndsTheProgram) {
    for (const int fault : {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
        SCOPED_TRACE(::strsignal(fault));
        std::remove(m_runs.c_str());
        const FaultRestart how = watchWith([fault](int run, WatchedRun& watch) {
            if (run > 0)
                return 0;
            watch.service = 3;
            watch.hidden = true;
            return bringDown(fault);
        });
        EXPECT_EXIT(std::exit(watched(how)), ::testing::ExitedWithCode(0), "starting again");
        EXPECT_EQ(runs(),
                  (std::vector<std::string>{
                      "pelorin --own", "pelorin --own --restarted-on-service=3 --restarted-hidden "
                                       "--restarted-after-fault"}));
        EXPECT_FALSE(told());
    }
}

TEST_F(FaultRestartTest, ASecondFaultSoonAfterEndsAfterTellingTheUserNeverALoop) {
    const FaultRestart how = watchWith([](int, WatchedRun&) { return bringDown(SIGSEGV); });
    EXPECT_EXIT(std::exit(watched(how)), ::testing::ExitedWithCode(1), "ending");
    EXPECT_EQ(runs().size(), 2u);
    EXPECT_TRUE(told());
}

TEST_F(FaultRestartTest, FaultsFartherApartThanTheLimitAreEachStartedAgain) {
    FaultRestart how =
        watchWith([](int run, WatchedRun&) { return run < 3 ? bringDown(SIGSEGV) : 7; });
    how.faultsApart = std::chrono::steady_clock::duration::zero();
    EXPECT_EXIT(std::exit(watched(how)), ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(runs().size(), 4u);
    EXPECT_FALSE(told());
}

TEST_F(FaultRestartTest, OtherEndsAreTheProgramsOwnAndNeverBringItBack) {
    struct End {
        const char* name;
        std::function<int()> end;
        std::function<bool(int)> status;
    };
    const std::vector<End> ends = {
        {"its exit code", [] { return 3; }, ::testing::ExitedWithCode(3)},
        {"SIGKILL", [] { return bringDown(SIGKILL); }, ::testing::KilledBySignal(SIGKILL)},
        {"SIGTERM's default action", [] { return bringDown(SIGTERM); },
         ::testing::KilledBySignal(SIGTERM)},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        std::remove(m_runs.c_str());
        const FaultRestart how = watchWith([&end](int, WatchedRun&) { return end.end(); });
        EXPECT_EXIT(std::exit(watched(how)), end.status, "");
        EXPECT_EQ(runs().size(), 1u);
    }
}

TEST_F(FaultRestartTest, AStopIsHandedToTheRunAndAFaultWhileStoppingDoesNotBringItBack) {
    for (const bool faultWhileStopping : {false, true}) {
        SCOPED_TRACE(faultWhileStopping ? "brought down while stopping" : "stopped");
        std::remove(m_runs.c_str());
        const FaultRestart how = watchWith([faultWhileStopping](int, WatchedRun&) {
            // The stop held back as the program holds it until it can take it.
            sigset_t stop;
            sigemptyset(&stop);
            sigaddset(&stop, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &stop, nullptr);
            ::kill(::getppid(), SIGTERM);
            int taken = 0;
            ::sigwait(&stop, &taken);
            return faultWhileStopping ? bringDown(SIGSEGV) : (taken == SIGTERM ? 0 : 5);
        });
        if (faultWhileStopping)
            EXPECT_EXIT(std::exit(watched(how)), ::testing::KilledBySignal(SIGSEGV), "");
        else
            EXPECT_EXIT(std::exit(watched(how)), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(runs().size(), 1u);
    }
}

TEST_F(FaultRestartTest, ARunThatAsksIsStartedAgainWhereItWasWithoutAFaultCounted) {
    const FaultRestart how = watchWith([](int run, WatchedRun& watch) {
        if (run == 0) {
            watch.service = 2;
            watch.restartAsked = true;
            return 0;
        }
        return run == 1 ? bringDown(SIGSEGV) : 0;
    });
    EXPECT_EXIT(std::exit(watched(how)), ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> seen = runs();
    ASSERT_EQ(seen.size(), 3u) << "the fault after the asked restart is the first";
    EXPECT_EQ(seen[1], "pelorin --own --restarted-on-service=2");
    EXPECT_FALSE(told());
}

TEST_F(FaultRestartTest, AFaultWhenTheProgramCannotStartAgainEndsIt) {
    FaultRestart how = watchWith([](int, WatchedRun&) { return bringDown(SIGABRT); });
    how.whyNotAgain = [] { return std::string("cannot open display :9"); };
    EXPECT_EXIT(std::exit(watched(how)), ::testing::ExitedWithCode(1), "cannot open display :9");
    EXPECT_EQ(runs().size(), 1u);
    EXPECT_FALSE(told());
}
