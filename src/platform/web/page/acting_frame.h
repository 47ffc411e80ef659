#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QWebEnginePage;

// The site of the frame the user last pressed a key or a button in, which is the frame that
// may then ask for something a click allows (another program's address): Qt WebEngine names no
// frame in its requests, and a frame of another site must not pass for its page.
//
// A script in a world of its own in every frame (pages cannot reach or imitate it) reports the
// frame's origin to the page's console under a secret mark. From Qt 6.8, where no frame of
// another site runs it, the frames are asked instead which of them has the focus.
class ActingFrame : public QObject {
    Q_OBJECT
public:
    // ownHosts: the program's own, whose look-alikes the site names show in their xn-- form.
    ActingFrame(QWebEnginePage& page, const QStringList& ownHosts);

    // Heeds a console message of the page's when it carries the mark (below Qt 6.8).
    void take(const QString& consoleMessage);

    // Calls found, from the event loop, with the acting frame's origin as a site name ("host"
    // or "host:port"), or empty when the user has not acted in the page lately or the frame
    // has no host. Not called once the page is gone.
    void findSite(std::function<void(const QString&)> found);

private:
    QWebEnginePage& m_page;
    const QStringList m_ownHosts;
    QString m_mark;
    QString m_origin;
    QElapsedTimer m_since;
};
