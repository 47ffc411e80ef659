#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

// The prototype's line protocol with the benchmark driving it: "show N" read from standard
// input asks for page N on screen; what the scene reports ("loaded N", "title N TEXT",
// "shown N") goes to standard output a line at a time, flushed at once.
class StageControl : public QObject {
    Q_OBJECT
public:
    StageControl();

    Q_INVOKABLE void report(const QString& line);

signals:
    void showRequested(int index);

private:
    void readCommands();

    QSocketNotifier m_input;
    QByteArray m_pending;
};
