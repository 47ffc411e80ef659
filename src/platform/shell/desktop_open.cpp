#include "shell/desktop_open.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// Closes every descriptor from 3 on but keep; async-signal-safe, for the child of a fork.
// Kernels before 5.9 have no close_range: then each one up to the limit, found before the fork.
void closeAllBut(int keep, rlim_t limit) {
    if (::close_range(3, static_cast<unsigned>(keep) - 1, 0) == 0 &&
        ::close_range(static_cast<unsigned>(keep) + 1, ~0U, 0) == 0)
        return;
    for (rlim_t fd = 3; fd < limit; ++fd) {
        if (static_cast<int>(fd) != keep)
            ::close(static_cast<int>(fd));
    }
}

// The engine ignores SIGPIPE; an ignored signal stays so across exec, held ones too, and the
// opener would pass that on to the browser it starts. QProcess sets SIGPIPE back as well.
void defaultSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void report(int to, int error) {
    [[maybe_unused]] const ssize_t written = ::write(to, &error, sizeof error);
}
} // namespace

bool openWithDesktop(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    // Everything the child needs is made before the fork: after it, in a process of many
    // threads, only async-signal-safe calls.
    const QByteArray program = QFile::encodeName(opener);
    const QByteArray address = url.toEncoded();
    char* const argv[] = {const_cast<char*>(program.constData()),
                          const_cast<char*>(address.constData()), nullptr};
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        limit.rlim_cur = 65536;
    // The opener says here why it did not start; the pipe closes at its exec.
    int failure[2];
    if (::pipe2(failure, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        // The opener in a grandchild, so that init reaps it, in a session of its own.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            report(failure[1], errno);
        if (grandchild != 0)
            ::_exit(0);
        closeAllBut(failure[1], limit.rlim_cur);
        defaultSignals();
        ::execve(argv[0], argv, environ);
        report(failure[1], errno);
        ::_exit(127);
    }
    ::close(failure[1]);
    if (child < 0) {
        ::close(failure[0]);
        return false;
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(failure[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(failure[0]);
    return got == 0;
}
