#include "pelorin_process.h"

#include "fake_service_server.h"
#include "process_tree.h"
#include "scratch_home.h"

#include <QFile>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

// Two runs in one scratch home (a second start) must not truncate each other's output.
QString outputStem(const ScratchHome& home) {
    static std::atomic<int> runs{0};
    return QStringLiteral("%1/pelorin-%2").arg(home.path()).arg(++runs);
}

// Whether the process is still winding down: its first thread may be a zombie already while
// others still run (a web engine's address space takes a while to tear down), and only the last
// one's end closes its files, its X connection among them.
bool processIsEnding(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return false;
    // From the state on: state is the first field, the thread count the eighteenth.
    const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
    return fields.size() > 17 && (fields[0] != "Z" || fields[17].toInt() > 1);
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
    m_environment.insert("QTWEBENGINE_CHROMIUM_FLAGS",
                         QString::fromStdString(server.pelorinChromiumFlags()));
    // The engine cannot start its sandbox as root.
    if (geteuid() == 0) {
        m_environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

PelorinProcess::~PelorinProcess() {
    if (!isRunning())
        return;
    // The launcher's child that runs the pages dies with it, a moment later: the next test
    // must not find its windows.
    const pid_t program = process_tree::program(static_cast<pid_t>(pid()));
    m_process.kill();
    m_process.waitForFinished(-1);
    if (program == static_cast<pid_t>(pid()) || program <= 0)
        return;
    ::kill(program, SIGKILL);
    for (int poll = 0; poll < 30000 && processIsEnding(program); ++poll)
        ::usleep(1000);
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
