#pragma once

#include "web/page/page_dialog.h"

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <functional>

class QUrl;
class QWebEnginePage;

// The alerts, confirms and prompts of one page, each named by the site it comes from, over the
// page's window. A page that asks again and again can be stopped as browsers stop it: a dialog
// that opens within InARow of the page's last one closing, with no navigation of the page in
// between, offers to show no more; once that is checked, every further dialog of the page gets
// the cancel answer at once (an alert returns, a confirm is false, a prompt null) until the page
// starts loading another document (a link, a reload; not a change of the address's #part).
class PageDialogRunner : public QObject {
public:
    // A person reads a dialog and then acts on the page; a script raising them in a loop comes
    // back within milliseconds. Chromium offers its box within 1 s of the last one closing; this
    // allows more, as a loop on a busy machine can take longer between its dialogs, and an offer
    // too many costs no more than a box left unchecked.
    static constexpr std::chrono::milliseconds InARow{3000};

    explicit PageDialogRunner(QWebEnginePage& page);

    // Runs before a dialog comes up: brings the page before the user.
    std::function<void()> beforeShowing;

    PageDialogAnswer ask(PageDialogRequest::Kind kind, const QUrl& origin, const QString& message,
                         const QString& defaultValue = {});

    // The user has stopped the page's dialogs.
    bool blocked() const { return m_blocked; }
    // One of them is up, its page's script waiting for the answer.
    bool asking() const { return m_asking; }

private:
    bool inARow() const;

    QWebEnginePage& m_page;
    QElapsedTimer m_sinceLastClosed; // not started: none closed since the last navigation
    bool m_blocked = false;
    bool m_asking = false;
};
