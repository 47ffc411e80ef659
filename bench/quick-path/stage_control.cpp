#include "stage_control.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

StageControl::StageControl() : m_input(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&m_input, &QSocketNotifier::activated, this, &StageControl::readCommands);
}

void StageControl::report(const QString& line) {
    std::fputs(line.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

void StageControl::readCommands() {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The benchmark went away: nothing will ask for pages any more.
        m_input.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    m_pending.append(buffer, got);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QList<QByteArray> words = m_pending.left(end).simplified().split(' ');
        m_pending.remove(0, end + 1);
        bool number = false;
        const int index = words.size() == 2 ? words[1].toInt(&number) : -1;
        if (words[0] == "show" && number)
            emit showRequested(index);
        else
            report(QStringLiteral("unknown command"));
    }
}
