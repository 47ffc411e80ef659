#include "program_log_capture.h"

#include "behaviour_environment.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

namespace {
QMutex linesLock;
QStringList lines;
QtMessageHandler passOn = nullptr;

void keepProgramLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QLatin1StringView category(context.category ? context.category : "");
    if (type == QtDebugMsg && category.startsWith(QLatin1StringView("pelorin."))) {
        const QMutexLocker locked(&linesLock);
        lines.push_back(category + QStringLiteral(": ") + message);
        return;
    }
    passOn(type, context, message);
}
} // namespace

void captureProgramLog() {
    passOn = qInstallMessageHandler(keepProgramLines);
    QLoggingCategory::setFilterRules(QStringLiteral("pelorin.*.debug=true"));
}

qsizetype programLogCount(const QString& text) {
    const QMutexLocker locked(&linesLock);
    return std::count_if(lines.begin(), lines.end(),
                         [&](const QString& line) { return line.contains(text); });
}

std::string lastProgramLogLines(qsizetype count) {
    const QMutexLocker locked(&linesLock);
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join('\n').toStdString();
}

testing::AssertionResult programLogs(const QString& text, std::chrono::milliseconds timeout,
                                     qsizetype before) {
    if (processEventsUntil([&] { return programLogCount(text) > before; }, timeout))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "no new line \"" << text.toStdString() << "\" within "
                                       << timeout.count() << " ms; the last lines:\n"
                                       << lastProgramLogLines(15);
}
