#pragma once

#include <QHash>
#include <QObject>

class QWebEnginePage;

// Keeps a page from asking again and again where to save downloads it starts on its own: a
// page that clicks fifty <a download> links in a loop gets one save dialog, not fifty.
//
// The rule, per page: the first download is asked about. From then on every further download
// the page starts is refused (cancelled, nothing written), whether its dialog is still open
// or answered already, until the user presses a mouse button or a key on that page. So a
// click on each attachment asks for each, while a page that starts downloads on a timer, or
// many in one go, gets one question per action of the user. Reloading or navigating the page
// does not count: the page can do that itself. Chromium's automatic-downloads permission
// works the same way, except that it asks "download multiple files?" where this refuses.
class AutomaticDownloadLimit : public QObject {
    Q_OBJECT
public:
    explicit AutomaticDownloadLimit(QObject* parent);

    // Whether a download page started may be asked about; if so, the next may not until the
    // user acts on the page. A download no page started (nullptr) always may.
    bool allows(const QWebEnginePage* page);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // For each page that has started a download: whether it has had its download since the
    // user last acted on it.
    QHash<const QWebEnginePage*, bool> m_waitingForUser;
};
