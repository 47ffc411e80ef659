/*
 * Checks an ordinary start of the program: the window it opens, the requests it makes, what it
 * prints, and how it behaves beside a running copy, without a display or without a session bus.
 * The process is judged from outside, through its exit code and output, the windows on the display
 * and the requests the fake server recorded. Checks that something did not happen first wait until
 * the server is quiet, since a late request would otherwise slip past them. The second-start cases
 * compare a snapshot of the first window from before and after.
 */
#include "e2e_session.h"
#include "service_hosts.h"
#include "start_targets.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {
struct WindowSnapshot {
    xcb_window_t window;
    bool viewable;
    int x, y, width, height;
    // Compares member by member, so a window that was moved, resized, hidden or replaced makes two
    // snapshots differ.
    bool operator==(const WindowSnapshot&) const = default;
};
} // namespace

class Startup : public E2eSession {
protected:
    WindowSnapshot snapshot(xcb_window_t window) {
        const auto geometry = x11.geometry(window);
        // A window whose geometry cannot be read gets -1 in all four places, which still compares
        // cleanly with an earlier snapshot.
        return {window,
                x11.isViewable(window),
                geometry ? geometry->x : -1,
                geometry ? geometry->y : -1,
                geometry ? geometry->width : -1,
                geometry ? geometry->height : -1};
    }

    // The built program started without the variable named, its window shown and the pages
    // done, then asked to stop: it must end with 0.
    std::unique_ptr<PelorinProcess> startShowAndEnd(const QString& withoutVariable) {
        // The checks in here are EXPECT and not ASSERT, because ASSERT can only be used in a
        // function that returns void. A failure is noted and the run goes on to the stop.
        auto pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
        pelorin->environment().remove(withoutVariable);
        EXPECT_TRUE(pelorin->start());
        EXPECT_TRUE(waitForMainWindowShown());
        waitUntilServerIsQuiet();
        pelorin->terminate();
        // No exit within 20 seconds becomes -2, which fails the comparison with 0 without reading
        // an empty optional.
        EXPECT_EQ(pelorin->waitForExit(std::chrono::seconds(20)).value_or(-2), 0);
        return pelorin;
    }

    // A second copy must end at once, silently, and change nothing of the first.
    void expectSecondStartEndsAtOnce(xcb_window_t first) {
        // The first copy's own loading has to be over, or its late requests would be counted
        // against the second copy.
        waitUntilServerIsQuiet();
        const WindowSnapshot before = snapshot(first);
        const auto windowsBefore = x11.findWindowsByClass("Pelorin");
        const auto requestsBefore = server.requests().size();

        auto second = startPelorin();
        const auto exitCode = second->waitForExit(std::chrono::seconds(10));
        ASSERT_TRUE(exitCode.has_value()) << "the second copy did not end";
        EXPECT_EQ(*exitCode, 0);
        EXPECT_TRUE(second->stderrText().isEmpty()) << second->stderrText().toStdString();
        EXPECT_TRUE(second->stdoutText().isEmpty());

        // What the second copy asked of the window manager is done, and what it might have set
        // the first one loading has come.
        EXPECT_TRUE(x11.syncWithWindowManager(std::chrono::seconds(10)));
        waitUntilServerIsQuiet();
        EXPECT_EQ(x11.findWindowsByClass("Pelorin"), windowsBefore) << "no window of its own";
        EXPECT_EQ(snapshot(first), before) << "the running copy is left as it was";
        // The record is not cleared in between, so an equal size means that neither copy asked for
        // anything since the count was taken.
        EXPECT_EQ(server.requests().size(), requestsBefore) << "nothing loaded";
    }
};

TEST_F(Startup, OpensMaximizedAndTheFirstRequestIsTheMailStartAddress) {
    auto pelorin = startPelorin();
    ASSERT_TRUE(server.waitForRequest(MailHost, mailTarget, std::chrono::seconds(30)))
        << pelorin->stderrText().toStdString();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_TRUE(eventually([&] { return isMaximized(*window); }, std::chrono::seconds(5)));
    // The start's loading done: a page it wrongly loaded would be asked for by then.
    waitUntilServerIsQuiet(std::chrono::milliseconds(1500));

    const auto requests = server.requests();
    // Has to stop the test here, as front() is not allowed on an empty list.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().host, MailHost);
    EXPECT_EQ(requests.front().target, mailTarget);
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.host, MailHost)
            << "no other service is asked for at start: " << request.target;
        // A browser asks for the icon of a site by itself, so this request is let through; it must
        // still go to the mail host.
        if (request.target != "/favicon.ico") {
            EXPECT_EQ(request.target, mailTarget);
        }
    }
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1);
}

// Notes of Qt and the engine about the drawing the program chose itself tell a user nothing.
TEST_F(Startup, AStartAndAnExitPrintNothingButTheProgramsOwnNoteAsRoot) {
    // As root the program turns the sandbox off itself, and says so.
    const auto pelorin = startShowAndEnd("QTWEBENGINE_DISABLE_SANDBOX");
    EXPECT_EQ(server.countRequests(MailHost, mailTarget), 1);
    // The test and the program run as the same user, so the test's own user id tells which text to
    // expect. A plain user must see nothing at all.
    const QByteArray expected =
        geteuid() == 0 ? "pelorin: started as root: the web engine runs without its sandbox\n" : "";
    EXPECT_EQ(pelorin->stderrText().toStdString(), expected.toStdString());
}

TEST_F(Startup, ASecondStartWhileTheFirstIsShownEndsAtOnce) {
    auto first = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    ASSERT_TRUE(server.waitForRequest(MailHost, mailTarget, std::chrono::seconds(30)));
    expectSecondStartEndsAtOnce(*window);
    EXPECT_TRUE(first->isRunning());
}

TEST_F(Startup, ASecondStartWhileTheFirstIsHiddenEndsAtOnce) {
    auto first = startPelorin();
    const auto window = waitForMainWindowShown();
    ASSERT_TRUE(window);
    // The first copy goes on running without a visible window, so the second has to notice it by
    // something other than a window on the screen.
    ASSERT_TRUE(x11.keyToWindow(*window, "alt+F4"));
    ASSERT_TRUE(eventually([&] { return !x11.isViewable(*window); }, std::chrono::seconds(10)))
        << "closing hides the window";
    ASSERT_TRUE(first->isRunning());
    expectSecondStartEndsAtOnce(*window);
    EXPECT_FALSE(x11.isViewable(*window)) << "not brought back";
}

TEST_F(Startup, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
    auto pelorin = std::make_unique<PelorinProcess>(PELORIN_BINARY, home, server);
    pelorin->environment().remove("DISPLAY");
    pelorin->expectWarning("pelorin: no X display");
    ASSERT_TRUE(pelorin->start());
    const auto exitCode = pelorin->waitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 1);
    EXPECT_FALSE(pelorin->crashed());
    const QByteArray message = pelorin->stderrText();
    // Counting newlines also demands that the one line is terminated.
    EXPECT_EQ(message.count('\n'), 1) << message.toStdString();
    EXPECT_TRUE(message.contains("display")) << message.toStdString();
}

namespace {
// The processes named name whose environment holds HOME=home: those a run in that home left.
std::vector<pid_t> processesOfHome(const QByteArray& name, const QString& home) {
    std::vector<pid_t> found;
    // The environment is a list of entries separated by zero bytes, and a whole entry is compared.
    // HOME=/tmp/a therefore does not match a process with HOME=/tmp/ab.
    const QByteArray homeEntry = "HOME=" + QFile::encodeName(home);
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        // /proc also holds folders that are not processes, such as sys; their names do not parse
        // as numbers.
        if (!isNumber)
            continue;
        QFile command(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        // comm ends in a newline, hence the trimming, and the kernel cuts it to 15 characters,
        // which both names searched for here fit into. A process that ends during the scan or
        // belongs to another user cannot be opened and is passed over.
        if (!command.open(QIODevice::ReadOnly) || command.readAll().trimmed() != name ||
            !environment.open(QIODevice::ReadOnly))
            continue;
        if (environment.readAll().split('\0').contains(homeEntry))
            found.push_back(pid);
    }
    return found;
}
} // namespace

TEST_F(Startup, WithoutASessionBusItStartsNoneOfItsOwn) {
    // libdbus runs dbus-launch from /usr/bin, else from PATH: this one records that it was run.
    const QString launcher = home.path() + "/bin/dbus-launch";
    QFile script(launcher);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // $0 is the script in bin, so the log lands one folder up, as dbus-launch.log directly in
    // home.path(). Exit code 1 tells the caller that no bus was started.
    QTextStream(&script) << "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/../dbus-launch.log\"\n"
                            "exit 1\n";
    // Closed before the program starts, so that the whole script is on disk when something runs
    // it.
    script.close();
    // Without the execute bit the script could not be run, and the missing log would prove
    // nothing.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto pelorin = startShowAndEnd("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(QFile::exists(home.path() + "/dbus-launch.log")) << "dbus-launch was run";
    // The log shows only calls of the script above; a launcher found in /usr/bin would leave no
    // line there, so the processes are searched as well.
    for (const QByteArray name : {"dbus-launch", "dbus-daemon"}) {
        const std::vector<pid_t> left = processesOfHome(name, home.homePath());
        EXPECT_TRUE(left.empty()) << name.toStdString() << " left running";
        // Anything found is ended here so that it does not outlive the test.
        for (const pid_t pid : left)
            ::kill(pid, SIGTERM);
    }
}
