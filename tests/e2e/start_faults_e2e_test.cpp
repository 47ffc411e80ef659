#include "e2e_session.h"
#include "private_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
using Copies = std::vector<std::unique_ptr<PelorinProcess>>;

// getpwuid in the child answers with an entry of the test's own, whose home is home
// (nss_wrapper), so that a start without HOME never reaches the real user's home.
void givePasswordEntry(QProcessEnvironment& environment, const ScratchHome& in,
                       const QString& home) {
    const passwd* user = getpwuid(getuid());
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("tester");
    QFile passwords(in.path() + "/passwd");
    QFile groups(in.path() + "/group");
    if (!passwords.open(QIODevice::WriteOnly) || !groups.open(QIODevice::WriteOnly))
        return;
    passwords.write(QStringLiteral("%1:x:%2:%3:Tester:%4:/bin/sh\n")
                        .arg(name)
                        .arg(getuid())
                        .arg(getgid())
                        .arg(home)
                        .toLocal8Bit());
    groups.write(QStringLiteral("%1:x:%2:\n").arg(name).arg(getgid()).toLocal8Bit());
    environment.insert("LD_PRELOAD", "libnss_wrapper.so");
    environment.insert("NSS_WRAPPER_PASSWD", passwords.fileName());
    environment.insert("NSS_WRAPPER_GROUP", groups.fileName());
}

QList<QByteArray> stderrLines(const PelorinProcess& pelorin) {
    QList<QByteArray> lines = pelorin.stderrText().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}
} // namespace

// Starts that go wrong at the process level: racing, after a killed copy, stopped at once.
class StartFaults : public E2eSession {
protected:
    // The copies of the program of this session whose main window is on the display.
    std::size_t mainWindowCount() {
        std::size_t count = 0;
        for (const xcb_window_t window : x11.findWindowsByClass("Pelorin"))
            count += x11.title(window) == MainCaption;
        return count;
    }

    // Until the program holds back stop requests, which it does as its first instruction: a
    // signal before that meets a process that has not run any code of its own yet.
    static bool waitUntilStopRequestsAreHeld(qint64 pid) {
        for (int poll = 0; poll < 5000; ++poll) {
            if (sigtermIn(pid, "SigBlk:"))
                return true;
            QThread::msleep(1);
        }
        return false;
    }

    // Whether SIGTERM is in the signal set of the process's /proc status line: "SigBlk:" held
    // back, "SigCgt:" taken by a handler.
    static bool sigtermIn(qint64 pid, const QByteArray& set) {
        QFile file(QStringLiteral("/proc/%1/status").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith(set))
                return line.mid(set.size()).trimmed().toULongLong(nullptr, 16) &
                       (1ULL << (SIGTERM - 1));
        }
        return false;
    }

    // Copies started at once in a home, each with its environment adjusted.
    Copies startTogether(int count, const ScratchHome& in,
                         const std::function<void(PelorinProcess&)>& adjust = {}) {
        Copies copies;
        for (int copy = 0; copy < count; ++copy) {
            copies.push_back(std::make_unique<PelorinProcess>(PELORIN_BINARY, in, server));
            if (adjust)
                adjust(*copies.back());
        }
        for (auto& pelorin : copies)
            EXPECT_TRUE(pelorin->start());
        return copies;
    }

    // Every copy ends with 1 and says why in one line that starts with said; none showed a
    // window.
    void expectAllRefused(Copies& copies, const QByteArray& said) {
        for (auto& pelorin : copies) {
            pelorin->expectWarning(said);
            const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
            ASSERT_TRUE(exitCode.has_value()) << "a copy started";
            EXPECT_EQ(*exitCode, 1);
            const QList<QByteArray> lines = stderrLines(*pelorin);
            ASSERT_EQ(lines.size(), 1) << pelorin->stderrText().toStdString();
            EXPECT_TRUE(lines.front().startsWith(said)) << lines.front().toStdString();
        }
        EXPECT_EQ(mainWindowCount(), 0u);
    }

    void stop(PelorinProcess& pelorin) {
        const bool taken =
            sigtermIn(pelorin.pid(), "SigBlk:") || sigtermIn(pelorin.pid(), "SigCgt:");
        pelorin.terminate();
        const auto exitCode = pelorin.waitForExit(std::chrono::seconds(20));
        ASSERT_TRUE(exitCode.has_value());
        EXPECT_EQ(*exitCode, 0) << pelorin.endReport() << "SIGTERM was "
                                << (taken ? "held back or handled" : "neither held nor handled")
                                << " when it was sent";
    }
};

TEST_F(StartFaults, TwoStartsAtTheSameMomentGiveExactlyOneCopy) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto first = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        auto second = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        ASSERT_TRUE(first->start());
        ASSERT_TRUE(second->start());
        // One of them ends at once, silently, with 0; the other runs and shows its window.
        PelorinProcess* ended = nullptr;
        for (int poll = 0; poll < 150 && !ended; ++poll) {
            for (PelorinProcess* pelorin : {first.get(), second.get()}) {
                if (!ended && pelorin->waitForExit(std::chrono::milliseconds(50)).has_value())
                    ended = pelorin;
            }
        }
        ASSERT_NE(ended, nullptr) << "both copies run";
        PelorinProcess& running = ended == first.get() ? *second : *first;
        EXPECT_EQ(ended->waitForExit(std::chrono::seconds(1)), 0);
        EXPECT_TRUE(ended->stderrText().isEmpty()) << ended->stderrText().toStdString();
        ASSERT_TRUE(waitForMainWindowShown());
        // The copy that ended made no window: there can be no second one later.
        EXPECT_EQ(mainWindowCount(), 1u);
        EXPECT_TRUE(running.isRunning());
        stop(running);
        ASSERT_TRUE(eventually([&] { return mainWindowCount() == 0; }, std::chrono::seconds(10)));
    }
}

TEST_F(StartFaults, AStartRightAfterACopyWasKilledRuns) {
    auto killed = startPelorin();
    ASSERT_TRUE(waitForMainWindowShown());
    // At once, while the server may still be tearing down the killed copy's windows.
    ::kill(static_cast<pid_t>(killed->pid()), SIGKILL);
    auto next = startPelorin();
    ASSERT_FALSE(next->waitForExit(std::chrono::seconds(3)).has_value())
        << "the start ended: the killed copy's window was taken for a running one";
    EXPECT_TRUE(waitForMainWindowShown());
    stop(*next);
}

TEST_F(StartFaults, AStopRequestedWhileStartingEndsWithZero) {
    for (const int delay : {0, 20, 50, 130}) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::to_string(delay) + " ms, signal " + std::to_string(signal));
            auto pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
            ASSERT_TRUE(pelorin->start());
            ASSERT_TRUE(waitUntilStopRequestsAreHeld(pelorin->pid()));
            // The moment of the stop within the start is what the case is about.
            QThread::msleep(static_cast<unsigned long>(delay));
            ::kill(static_cast<pid_t>(pelorin->pid()), signal);
            const auto exitCode = pelorin->waitForExit(std::chrono::seconds(30));
            ASSERT_TRUE(exitCode.has_value()) << "still running";
            EXPECT_FALSE(pelorin->crashed()) << "ended by the signal's default action";
            EXPECT_EQ(*exitCode, 0) << pelorin->endReport();
            ASSERT_TRUE(
                eventually([&] { return mainWindowCount() == 0; }, std::chrono::seconds(10)));
        }
    }
}

TEST_F(StartFaults, AProfileThatCannotBeStoredIsSaidOnceAndTheProgramRuns) {
    // A plain file where the data folder would be: no folder can be made there, even as root.
    const QString blocker = home.path() + "/not-a-folder";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
    pelorin->environment().insert("XDG_DATA_HOME", blocker + "/data");
    pelorin->expectWarning("pelorin: cannot store the browser profile");
    ASSERT_TRUE(pelorin->start());
    ASSERT_TRUE(waitForMainWindowShown()) << pelorin->stderrText().toStdString();
    stop(*pelorin);
    const QList<QByteArray> lines = pelorin->stderrText().split('\n');
    const auto said = std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.startsWith("pelorin: cannot store the browser profile");
    });
    EXPECT_EQ(said, 1) << pelorin->stderrText().toStdString();
}

TEST_F(StartFaults, ALockThatCannotBeTakenRefusesEveryStartWithOneLine) {
    struct Blocker {
        const char* name;
        std::function<bool(const QString& lock, const QString& elsewhere)> make;
    };
    const Blocker blockers[] = {
        {"a folder", [](const QString& lock, const QString&) { return QDir().mkpath(lock); }},
        {"a dangling link", [](const QString& lock,
                               const QString& elsewhere) { return QFile::link(elsewhere, lock); }},
        {"a FIFO",
         [](const QString& lock, const QString&) {
             return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0;
         }},
    };
    for (const Blocker& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        ScratchHome blocked;
        const QString folder = blocked.path() + "/data/Pelorin";
        const QString elsewhere = blocked.path() + "/elsewhere";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(blocker.make(folder + "/instance.lock", elsewhere));
        Copies copies = startTogether(5, blocked);
        expectAllRefused(copies, "pelorin: cannot lock the profile with " +
                                     QFile::encodeName(folder) + "/instance.lock");
        EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "the link's target was made";
    }
}

TEST_F(StartFaults, ALockTheUserCannotOpenRefusesEveryStart) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens any file; needs a plain user";
    const QString folder = home.path() + "/data/Pelorin";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile lock(folder + "/instance.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_TRUE(lock.setPermissions({}));
    Copies copies = startTogether(5, home);
    expectAllRefused(copies, "pelorin: cannot lock the profile with ");
}

TEST_F(StartFaults, TheLockAndTheProfileComeFromOneBaseFolder) {
    struct Folders {
        const char* name;
        std::function<void(QProcessEnvironment&, const ScratchHome&)> set;
    };
    const Folders cases[] = {
        {"HOME unset: the password entry's home",
         [](QProcessEnvironment& environment, const ScratchHome& in) {
             environment.remove("HOME");
             environment.remove("XDG_DATA_HOME");
             givePasswordEntry(environment, in, in.homePath());
         }},
        {"a relative XDG_DATA_HOME is ignored",
         [](QProcessEnvironment& environment, const ScratchHome&) {
             environment.insert("XDG_DATA_HOME", "relative-data");
         }},
    };
    for (const Folders& folders : cases) {
        SCOPED_TRACE(folders.name);
        ScratchHome in;
        const QString working = in.path() + "/working";
        ASSERT_TRUE(QDir().mkpath(working));
        PelorinProcess pelorin(PELORIN_BINARY, in, server);
        folders.set(pelorin.environment(), in);
        pelorin.setWorkingDirectory(working);
        ASSERT_TRUE(pelorin.start());
        ASSERT_TRUE(waitForMainWindowShown()) << pelorin.stderrText().toStdString();
        const QString base = in.homePath() + "/.local/share/Pelorin";
        EXPECT_TRUE(QFileInfo(base + "/instance.lock").isFile());
        EXPECT_TRUE(QFileInfo(base + "/QtWebEngine/Pelorin").isDir());
        EXPECT_TRUE(QDir(working).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            << "something was made in the working folder";
        stop(pelorin);
        ASSERT_TRUE(eventually([&] { return mainWindowCount() == 0; }, std::chrono::seconds(10)));
    }
}

TEST_F(StartFaults, WithoutAUsableHomeTheStartEndsWithOneLine) {
    Copies copies = startTogether(1, home, [this](PelorinProcess& pelorin) {
        pelorin.environment().remove("HOME");
        givePasswordEntry(pelorin.environment(), home, home.path() + "/no-such-home");
    });
    expectAllRefused(copies, "pelorin: no home folder");
}

TEST_F(StartFaults, AStartOnAnotherDisplayWithTheSameHomeSaysWhereTheProgramRuns) {
    // A plain file where the data folder would be: no profile folder, yet still one copy.
    const QString blocker = home.path() + "/not-a-folder";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& dataHome : {QString(), blocker + "/data"}) {
        SCOPED_TRACE(dataHome.isEmpty() ? "the profile's folder" : "no folder for the profile");
        const auto started = [&](PelorinProcess& pelorin) {
            if (!dataHome.isEmpty()) {
                pelorin.environment().insert("XDG_DATA_HOME", dataHome);
                pelorin.expectWarning("pelorin: cannot store the browser profile");
            }
            return pelorin.start();
        };
        PelorinProcess running(PELORIN_BINARY, home, server);
        ASSERT_TRUE(started(running));
        ASSERT_TRUE(waitForMainWindowShown()) << running.stderrText().toStdString();
        PrivateDisplay other;
        ASSERT_TRUE(other.start());
        PelorinProcess second(PELORIN_BINARY, home, server);
        second.environment().insert("DISPLAY", other.name());
        second.expectWarning("pelorin: Pelorin already runs on display ");
        ASSERT_TRUE(started(second));
        const auto exitCode = second.waitForExit(std::chrono::seconds(30));
        ASSERT_TRUE(exitCode.has_value()) << "a second copy runs for the same user";
        EXPECT_EQ(*exitCode, 0);
        const QList<QByteArray> lines = stderrLines(second);
        ASSERT_EQ(lines.size(), 1) << second.stderrText().toStdString();
        EXPECT_EQ(lines.front(), "pelorin: Pelorin already runs on display " + qgetenv("DISPLAY") +
                                     " for this user");
        EXPECT_TRUE(running.isRunning());
        stop(running);
        ASSERT_TRUE(eventually([&] { return mainWindowCount() == 0; }, std::chrono::seconds(10)));
    }
}
