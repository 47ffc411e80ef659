#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QWebEnginePage;

// Lets a page sleep once it has been hidden for a while, as deep as the engine recommends:
// discarded, its renderer and every frame drawn for it gone (its address and history kept; it
// loads again when next shown), or only frozen (its scripts stopped) where a discard would lose
// something, such as text typed into it. For a service nobody waits on while it is out of
// sight. A page never shown is left alone: it holds nothing to give back.
class SleepWhileHidden : public QObject {
    Q_OBJECT
public:
    SleepWhileHidden(QWebEnginePage& page, std::chrono::milliseconds after);

    void setDelay(std::chrono::milliseconds after);

private:
    void sleep();

    QWebEnginePage& m_page;
    QTimer m_hidden;
    QTimer m_trim;
    bool m_due = false;
};
