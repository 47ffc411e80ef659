#pragma once

// The prompt is for the addresses of the schemes this leaves to other programs.
#include "web/engine_scheme.h"

#include <QObject>

class QString;
class QUrl;
class WebPage;

// Addresses of other programs that a page navigates to: the engine would hand them to the
// desktop unasked, so the navigation is refused and the user asked instead, naming the site of
// the frame that asks (and its page's, when that is another) and the scheme, with no as the
// default, over the page brought before the user. One question per page at a time: what the
// page asks for while it is open is dropped.
class ExternalLinkPrompt : public QObject {
    Q_OBJECT
public:
    explicit ExternalLinkPrompt(WebPage& page);

    // Asks once the current event is done (not from inside the engine's navigation callback);
    // opens the address with the desktop's program on yes.
    void offer(const QUrl& address, bool fromSubframe);

private:
    struct Asker {
        QString page;  // the site of the page's address
        QString frame; // the site of the frame the user acted in, when known
        bool fromSubframe = false;
    };

    bool ask(const QUrl& address, const Asker& asker) const;

    WebPage& m_page;
    bool m_asking = false;
};
