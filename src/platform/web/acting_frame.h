#pragma once

#include <QElapsedTimer>
#include <QString>

class QWebEnginePage;

// The site of the frame the user last pressed a key or a button in, which is the frame that
// may then ask for something a click allows (another program's address): Qt WebEngine 6.4
// names no frame in its requests, and a frame of another site must not pass for its page.
//
// A script in a world of its own in every frame (pages cannot reach or imitate it) reports the
// frame's origin to the page's console under a secret mark.
class ActingFrame {
public:
    explicit ActingFrame(QWebEnginePage& page);

    // Heeds a console message of the page's when it carries the mark.
    void take(const QString& consoleMessage);

    // The acting frame's origin as a site name ("host" or "host:port"), or empty when the user
    // has not acted in the page lately or the frame has no host.
    QString site() const;

private:
    QString m_mark;
    QString m_origin;
    QElapsedTimer m_since;
};
