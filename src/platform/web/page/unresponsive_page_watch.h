#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWebEnginePage>
#include <chrono>
#include <optional>

class QMessageBox;

// Notices that the renderer of a page on show stopped answering (a script in an endless loop)
// and, as Chromium does, asks the user whether to wait for it or to leave the page, whose
// renderer is then ended. The question is a script in the program's own world, which the page
// can hold up only by hanging; a page that is loading, or has no renderer, is never asked
// about, and a hidden page is not watched until it is shown again.
class UnresponsivePageWatch : public QObject {
    Q_OBJECT
public:
    // How long a page on show may leave the question unanswered before the user is asked.
    static constexpr std::chrono::milliseconds HangsAfter{10000};
    // How often a page that answered is asked again.
    static constexpr std::chrono::milliseconds AskEvery{2000};

    // ownHosts: the program's own, whose look-alikes the question names in their xn-- form.
    UnresponsivePageWatch(QWebEnginePage& page, const QStringList& ownHosts);
    ~UnresponsivePageWatch() override;

    void setDelay(std::chrono::milliseconds hangsAfter);

    // Whether the page on show has left the question unanswered for longer than the delay.
    bool hangs() const { return m_hangs; }

    // Takes a reload the user asked for, which a hung renderer would never carry out, even of a
    // page that hangs while it loads: it is passed on once the page answers, and a page that
    // does not has its renderer ended and is loaded anew. Returns false for a reload the engine
    // can be left to do at once.
    bool takeReload(QWebEnginePage::WebAction reload);

signals:
    // The page's renderer is being ended: the user chose to leave the page, or to reload it,
    // so its loss is no accident to recover from as from a crash.
    void leaving();
    void reloading();

private:
    bool rendererRunning() const;
    bool asking() const;
    void resume();
    void pause();
    void forgetQuestion();
    void ask();
    void answered(quint64 question);
    void overdue();
    void showBox();
    void closeBox();
    enum class Then { Leave, Reload };
    void endRenderer(Then then);

    QWebEnginePage& m_page;
    const QStringList m_ownHosts;
    QTimer m_nextQuestion;
    QTimer m_deadline;
    quint64 m_question = 0;
    bool m_questionOpen = false;
    bool m_hangs = false;
    bool m_rendererGone = false;
    std::optional<QWebEnginePage::WebAction> m_reload;
    QPointer<QMessageBox> m_box;
};
