#pragma once

#include "web/page/page_dialog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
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
//
// A tab's page out of sight (on another tab, its window in the tray) is not let take the desktop
// whenever it likes. Chromium shows a background tab's dialog only once the tab is shown; here a
// page's dialog still comes forward, as a calendar's reminder does, but no page more often than
// once in ComeForwardEvery: in between, the dialog waits until the user shows the page, and the
// tray's message says that it waits. From a page's second dialog out of sight on, each offers
// to show no more, however far apart they come.
class PageDialogRunner : public QObject {
public:
    // A person reads a dialog and then acts on the page; a script raising them in a loop comes
    // back within milliseconds. Chromium offers its box within 1 s of the last one closing; this
    // allows more, as a loop on a busy machine can take longer between its dialogs, and an offer
    // too many costs no more than a box left unchecked.
    static constexpr std::chrono::milliseconds InARow{3000};
    // How often a page out of sight may bring itself before the user with a dialog.
    static constexpr std::chrono::milliseconds ComeForwardEvery{60000};

    // ownHosts: the program's own, whose look-alikes the dialogs name in their xn-- form.
    PageDialogRunner(QWebEnginePage& page, const QStringList& ownHosts);

    void setComeForwardEvery(std::chrono::milliseconds every) { m_comeForwardEvery = every; }

    // Runs before a dialog comes up: brings the page before the user.
    std::function<void()> beforeShowing;
    // The page is a tab's, whose dialogs out of sight come forward only now and then. A popup's
    // come whenever they are asked, as a popup left waiting could be closed, page and all,
    // under its dialog's call.
    bool holdsOutOfSight = false;

    PageDialogAnswer ask(PageDialogRequest::Kind kind, const QUrl& origin, const QString& message,
                         const QString& defaultValue = {});

    // The user has stopped the page's dialogs.
    bool blocked() const { return m_blocked; }
    // A dialog of the page waits for the page to be shown.
    bool waiting() const { return m_waiting > 0; }
    // One of them is up or waits, its page's script waiting for the answer.
    bool asking() const { return m_asking || waiting(); }

private:
    bool inARow() const;
    bool inSight() const;
    bool mayComeForward() const;
    bool waitUntilInSight(const QString& site);

    QWebEnginePage& m_page;
    const QStringList m_ownHosts;
    QElapsedTimer m_sinceLastClosed;  // not started: none closed since the last navigation
    QElapsedTimer m_sinceCameForward; // not started: it never came forward out of sight
    std::chrono::milliseconds m_comeForwardEvery = ComeForwardEvery;
    bool m_blocked = false;
    bool m_askedOutOfSight = false; // since the last navigation
    int m_waiting = 0;
    bool m_asking = false;
};
