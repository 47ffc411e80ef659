#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>

class FakeServiceServer;
class ScratchHome;

// The built binary run as a child, in a scratch home and pointed at a fake service server.
// Its output goes to files in the scratch home, so a child that logs a lot never blocks on
// a full pipe while the test is not reading.
class PelorinProcess {
public:
    PelorinProcess(QString binaryPath, const ScratchHome& home, const FakeServiceServer& server);
    ~PelorinProcess(); // kills a child still running and waits for it
    PelorinProcess(const PelorinProcess&) = delete;
    PelorinProcess& operator=(const PelorinProcess&) = delete;

    // Before start(): change the child's environment (e.g. remove DISPLAY).
    QProcessEnvironment& environment() { return m_environment; }
    // Before start(): the child's working folder (the test's own by default).
    void setWorkingDirectory(const QString& folder) { m_process.setWorkingDirectory(folder); }

    bool start(const QStringList& arguments = {}); // true once the child runs
    // The exit code; -1 for a crash (see crashed()) or a child that never started;
    // nullopt while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    bool isRunning() const;
    bool crashed() const;
    // How the child ended, for a failure's message: its exit code or the signal that ended it
    // (a fault of its own, or a stop request met before it held them back), then its stderr.
    std::string endReport() const;
    void terminate(); // SIGTERM
    void kill();      // SIGKILL
    qint64 pid() const;
    QByteArray stderrText() const;
    QByteArray stdoutText() const;

    // A warning of the program's own ("pelorin: …" on stderr) that this run is to give: one
    // beginning with `start`. Any other fails the test when the run's object goes.
    void expectWarning(const QByteArray& start) { m_expectedWarnings.push_back(start); }
    // The program's own warnings so far that no expectWarning() allows.
    QList<QByteArray> unexpectedWarnings() const;

    // The run made last of those still there, for a failure's message; nullptr when none is.
    static const PelorinProcess* latest();
    // The last count lines of its log, one a line.
    std::string lastLogLines(qsizetype count) const;

    // Before start(): turns on every category of the program's own log (pelorin.*).
    void logWhatItDoes();
    // The lines of the program's log (stderr) that hold text.
    QList<QByteArray> logLines(const QByteArray& text) const;
    // Until the log holds more than `before` lines with text; on a timeout, false, with what
    // the log held then in `seen`.
    bool waitForLog(const QByteArray& text, std::chrono::milliseconds timeout, qsizetype before = 0,
                    std::string* seen = nullptr) const;

    // waitForLog() for an assertion: on a timeout it says what was awaited and what the log
    // held.
    testing::AssertionResult logs(const QByteArray& text, std::chrono::milliseconds timeout,
                                  qsizetype before = 0) const;
    // Proves an absence: false as soon as the log holds more than `before` lines with text,
    // true once `window` has passed without.
    bool logStaysWithout(const QByteArray& text, std::chrono::milliseconds window,
                         qsizetype before = 0) const;

private:
    QString m_binaryPath;
    QString m_outputStem; // stderr and stdout go to STEM.stderr and STEM.stdout
    QProcessEnvironment m_environment;
    QProcess m_process;
    bool m_started = false;
    QList<QByteArray> m_expectedWarnings;
};
