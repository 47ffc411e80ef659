#pragma once

#include <QObject>
#include <functional>
#include <vector>

class WebPage;

// Whether a page may go for good (its window closed, the program ended), asked as Chromium asks
// before it closes a tab: the page's beforeunload handler runs, and the question it may ask comes
// up over it, naming its site. The engine goes on without an answer from a renderer that hangs
// or is gone. A page goes at once without asking when it has shown no document yet, or while a
// page's dialog is up, its own or another's (the engine answers nothing until that is answered).
class PageLeaving : public QObject {
    Q_OBJECT
public:
    explicit PageLeaving(WebPage& page);

    // Whether asking would ask the page anything.
    bool hasQuestion() const;

    // answered(true) once the page may go, answered(false) once the user stays on it; at once
    // when it has no question. Asked again meanwhile, it waits for the same answer.
    void ask(std::function<void(bool leave)> answered);

    // The user's answer to the page's question before it is left.
    void takeAnswer(bool leave);

signals:
    // The page closed its window itself (window.close()), not in answer to an asking.
    void closedByPage();

private:
    void answer(bool leave);

    WebPage& m_page;
    std::vector<std::function<void(bool)>> m_waiting;
};
