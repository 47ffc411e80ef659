#pragma once

#include "web/browser/browser.h"
#include "web/browser/new_window_policy.h"

#include <QUrl>
#include <QWidget>

class OriginLine;
class QWebEngineNewWindowRequest;
class QWebEngineView;

// A page a service opened in a window of its own (a sign-in, a print view, a message in a
// window, a page's source): a browser as the tabs' are, on its opener's context, its zoom its
// own. A line at its top names the
// origin the page comes from, or for a page with none of its own (about:blank, data:) the
// origin that made it, and the title leads with that host: a page cannot pass for another
// site's by its title. Named for screen readers by the title (or the site). It closes when
// the page calls window.close() or the user closes it, once a page that asks before it is left
// agrees, and goes with the owner of the policy it was opened under.
class PopupWindow : public QWidget {
    Q_OBJECT
public:
    explicit PopupWindow(const NewWindowPolicy& policy);

    QWebEngineView& view() const { return m_browser.view(); }

    // Takes the request into this window's page, which keeps the requesting page as its
    // opener, and shows the window over the owner's. openerUrl is the requesting page's.
    void open(QWebEngineNewWindowRequest& request, const QUrl& openerUrl);
    // Opens an address of the program's choosing (a page's source) at the default size.
    void openAddress(const QUrl& address);

    // The origin the origin line names.
    QUrl shownOrigin() const;

    // Closed, and only waiting for the engine to let its page go.
    bool closed() const { return isHidden() && !m_askingToLeave; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The window of the browser the popup's policy comes from, while there is one.
    const QWidget* openerWindow() const;
    void showOver(const QSize& size);
    void updateTitle();
    void askDocumentOrigin();

    WebPage& page() const { return m_browser.page(); }

    OriginLine* m_originLine;
    // Who made a page that has no origin of its own.
    QUrl m_creatorOrigin;
    // The page agreed to go, or closed the window itself.
    bool m_mayClose = false;
    // Closed by the user, it waits for its page's answer.
    bool m_askingToLeave = false;
    // Last, so that its page goes first, while what the page's signals reach is still there.
    Browser m_browser;
};
