#include "pelorin_process.h"

#include "fake_service_server.h"
#include "process_tree.h"
#include "scratch_home.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::vector<const PelorinProcess*> runs; // in the order they were made

// Two runs in one scratch home (a second start) must not truncate each other's output.
QString outputStem(const ScratchHome& home) {
    static std::atomic<int> runs{0};
    return QStringLiteral("%1/pelorin-%2").arg(home.path()).arg(++runs);
}

// Through syscall(): Debian 12's <sys/pidfd.h> declares its wrappers without C linkage.
int pidfdOpen(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void pidfdKill(int pidfd) {
    ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

PelorinProcess::PelorinProcess(QString binaryPath, const ScratchHome& home,
                               const FakeServiceServer& server)
    : m_binaryPath(std::move(binaryPath)), m_outputStem(outputStem(home)),
      m_environment(home.environment()) {
    runs.push_back(this);
    m_environment.insert("QTWEBENGINE_CHROMIUM_FLAGS",
                         QString::fromStdString(server.pelorinChromiumFlags()));
    // The engine cannot start its sandbox as root.
    if (geteuid() == 0) {
        m_environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

PelorinProcess::~PelorinProcess() {
    runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
    for (const QByteArray& line : unexpectedWarnings())
        ADD_FAILURE() << "the program warned: " << line.toStdString();
    if (!isRunning())
        return;
    // The launcher's child that runs the pages dies with it, a moment later: the next test
    // must not find its windows. Held by a pidfd, which no other process can take the number of.
    const auto launcher = static_cast<pid_t>(pid());
    const pid_t program = process_tree::program(launcher);
    const int programEnd = program != launcher ? pidfdOpen(program) : -1;
    m_process.kill();
    m_process.waitForFinished(-1);
    if (programEnd < 0)
        return;
    pidfdKill(programEnd);
    // Readable once every thread of it has ended: its first may be a zombie while others still
    // tear down a web engine's address space, and only the last one's end closes its files,
    // its X connection among them.
    pollfd ended{programEnd, POLLIN, 0};
    ::poll(&ended, 1, 30000);
    ::close(programEnd);
}

bool PelorinProcess::start(const QStringList& arguments) {
    m_process.setProcessEnvironment(m_environment);
    m_process.setStandardErrorFile(m_outputStem + ".stderr", QIODevice::Truncate);
    m_process.setStandardOutputFile(m_outputStem + ".stdout", QIODevice::Truncate);
    m_process.start(m_binaryPath, arguments);
    m_started = m_process.waitForStarted();
    return m_started;
}

std::optional<int> PelorinProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!m_started) {
        return -1;
    }
    if (isRunning() && !m_process.waitForFinished(static_cast<int>(timeout.count()))) {
        return std::nullopt;
    }
    return crashed() ? -1 : m_process.exitCode();
}

bool PelorinProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

bool PelorinProcess::crashed() const {
    return m_started && m_process.exitStatus() == QProcess::CrashExit;
}

std::string PelorinProcess::endReport() const {
    std::string report;
    if (isRunning())
        report = "still running";
    else if (crashed())
        report = "ended by signal " + std::to_string(m_process.exitCode()) + " (" +
                 strsignal(m_process.exitCode()) + ")";
    else
        report = "exit code " + std::to_string(m_process.exitCode());
    return report + "; its stderr:\n" + stderrText().toStdString();
}

void PelorinProcess::terminate() {
    m_process.terminate();
}

void PelorinProcess::kill() {
    m_process.kill();
}

qint64 PelorinProcess::pid() const {
    return m_process.processId();
}

QByteArray PelorinProcess::stderrText() const {
    return fileText(m_outputStem + ".stderr");
}

QByteArray PelorinProcess::stdoutText() const {
    return fileText(m_outputStem + ".stdout");
}

void PelorinProcess::logWhatItDoes() {
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("pelorin.*.debug=true"));
}

const PelorinProcess* PelorinProcess::latest() {
    return runs.empty() ? nullptr : runs.back();
}

std::string PelorinProcess::lastLogLines(qsizetype count) const {
    QList<QByteArray> lines = stderrText().trimmed().split('\n');
    lines = lines.mid(std::max<qsizetype>(0, lines.size() - count));
    return lines.join('\n').toStdString();
}

QList<QByteArray> PelorinProcess::unexpectedWarnings() const {
    // Said at every start as root, whatever the test.
    static const QByteArray asRoot = "pelorin: started as root:";
    QList<QByteArray> unexpected;
    if (!m_started)
        return unexpected;
    for (const QByteArray& line : logLines("pelorin: ")) {
        auto allowed = [&](const QByteArray& start) { return line.startsWith(start); };
        if (line.startsWith("pelorin: ") && !allowed(asRoot) &&
            std::none_of(m_expectedWarnings.begin(), m_expectedWarnings.end(), allowed))
            unexpected.push_back(line);
    }
    return unexpected;
}

QList<QByteArray> PelorinProcess::logLines(const QByteArray& text) const {
    QList<QByteArray> lines;
    for (const QByteArray& line : stderrText().split('\n')) {
        if (line.contains(text))
            lines.push_back(line);
    }
    return lines;
}

testing::AssertionResult PelorinProcess::logs(const QByteArray& text,
                                              std::chrono::milliseconds timeout,
                                              qsizetype before) const {
    std::string seen;
    if (waitForLog(text, timeout, before, &seen))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no new line \"" << text.toStdString() << "\" within "
                                       << timeout.count() << " ms; the log:\n"
                                       << seen;
}

bool PelorinProcess::logStaysWithout(const QByteArray& text, std::chrono::milliseconds window,
                                     qsizetype before) const {
    return !waitForLog(text, window, before);
}

bool PelorinProcess::waitForLog(const QByteArray& text, std::chrono::milliseconds timeout,
                                qsizetype before, std::string* seen) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (logLines(text).size() > before)
            return true;
        // The log is a file the child writes: read again a moment later.
        QThread::msleep(20);
    }
    if (seen)
        *seen = stderrText().toStdString();
    return logLines(text).size() > before;
}
