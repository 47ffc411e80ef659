#include "coloured_pages.h"
#include "process_tree.h"
#include "tray_session.h"

#include <QThread>

namespace {
constexpr int Cycles = 1000;
constexpr int WarmUpCycles = 20;
constexpr long long TreeGrowthKib = 10 * 1024;
} // namespace

// A long day in the tray: the window hidden and shown and the tabs switched many times over.
class Endurance : public TraySession {
protected:
    void prepareStart() override { serveColouredPages(server); }

    // One hide to the tray and back, then a switch to the next tab.
    bool cycle(int round) {
        return hideToTray() && showFromTray() &&
               showTab(x11, window, (round + 1) % static_cast<int>(colouredPages.size()));
    }

    struct Memory {
        long long treePss = 0;    // KiB, the whole tree
        long long treeOwn = 0;    // anon+shmem KiB, the whole tree
        long long programOwn = 0; // anon+shmem KiB, the program's own process
    };

    // Memory once the engine has had time to let go of what a last switch held: the lowest
    // of a few readings, so a collection in one renderer at the moment of reading is no jump.
    // The file-backed part of PSS falls and rises as other browsers on the machine (tests
    // running beside this one) map the same libraries, so growth is judged on anon+shmem.
    Memory settledMemory() {
        QThread::sleep(3);
        const auto pid = static_cast<pid_t>(pelorin->pid());
        const pid_t program = process_tree::program(pid);
        Memory lowest{process_tree::pssKib(pid), process_tree::ownMemoryKib(pid),
                      process_tree::processOwnMemoryKib(program)};
        for (int reading = 0; reading < 4; ++reading) {
            QThread::msleep(500);
            lowest.treePss = std::min(lowest.treePss, process_tree::pssKib(pid));
            lowest.treeOwn = std::min(lowest.treeOwn, process_tree::ownMemoryKib(pid));
            lowest.programOwn =
                std::min(lowest.programOwn, process_tree::processOwnMemoryKib(program));
        }
        return lowest;
    }
};

TEST_F(Endurance, AThousandHideShowCyclesAndTabSwitchesKeepMemoryWhereItWas) {
    for (int index = 0; index < static_cast<int>(colouredPages.size()); ++index)
        ASSERT_TRUE(showTab(x11, window, index)) << "page " << index << " loaded and shown";
    for (int round = 0; round < WarmUpCycles; ++round)
        ASSERT_TRUE(cycle(round)) << "warm-up " << round;
    waitUntilServerIsQuiet();
    const auto requestsBefore = server.requests().size();
    const Memory before = settledMemory();

    for (int round = 0; round < Cycles; ++round)
        ASSERT_TRUE(cycle(round)) << "cycle " << round << ": "
                                  << pelorin->stderrText().toStdString();

    const Memory after = settledMemory();
    EXPECT_TRUE(stillRunning());
    // The pages' own scripts grow each renderer's heap a little over the cycles (about 1 MiB
    // each in a thousand, 7 to 8 MiB for the tree); the tree may grow by 10 MiB, the program's
    // own process, where the views, their frames and their handlers live, by 5 % of its own.
    // Not by a share of the tree's PSS: that shrinks as other browsers on the machine (tests
    // running beside this one) share its libraries.
    EXPECT_LE(after.treeOwn - before.treeOwn, TreeGrowthKib)
        << "anon+shmem " << before.treeOwn << " KiB before, " << after.treeOwn << " KiB after";
    EXPECT_LE(after.programOwn, before.programOwn + before.programOwn / 20)
        << "the program's process: anon+shmem " << before.programOwn << " KiB before, "
        << after.programOwn << " KiB after";
    EXPECT_EQ(server.requests().size(), requestsBefore) << "no page was loaded again";
    std::printf("after %d cycles: anon+shmem of the tree %lld to %lld KiB, of the program's "
                "process %lld to %lld KiB; PSS of the tree %lld to %lld KiB\n",
                Cycles, before.treeOwn, after.treeOwn, before.programOwn, after.programOwn,
                before.treePss, after.treePss);
}
