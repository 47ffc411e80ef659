#include "exit_deadline.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {
// The processes whose parent is this one, from /proc as ps reads it.
std::vector<pid_t> ownChildren() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        if (!isNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == self)
            children.push_back(pid);
    }
    return children;
}
} // namespace

void armExitDeadline(std::chrono::milliseconds helpersLimit, std::chrono::milliseconds endLimit,
                     int exitCode) {
    std::thread([helpersLimit, endLimit, exitCode] {
        std::this_thread::sleep_for(helpersLimit);
        const std::vector<pid_t> helpers = ownChildren();
        if (!helpers.empty())
            std::fprintf(stderr,
                         "pelorin: the web engine's end waits on its helper processes; "
                         "ending %zu of them\n",
                         helpers.size());
        for (const pid_t helper : helpers)
            ::kill(helper, SIGKILL);
        std::this_thread::sleep_for(endLimit - helpersLimit);
        std::fputs("pelorin: the web engine did not end in time; ending without it\n", stderr);
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }).detach();
}
