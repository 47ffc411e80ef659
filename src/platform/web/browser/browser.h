#pragma once

#include "components/owned_widget.h"
#include "web/browser/new_window_policy.h"
#include "web/frame/browser_frame.h"
#include "web/page/web_page.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <functional>

class WebContext;

// One browser of the program, the same in a tab and in a popup: a view and its page on a web
// context, in the frame every page has around it, with the page policies, the Ctrl shortcuts
// that never reach the page, and the new windows its page asks for handled by its policy (a
// page's source opens in a popup too). Its holder puts the frame where it belongs and says how
// a page's dialog brings it before the user. The page goes before the view.
class Browser {
public:
    // A tab's: routing is offered its new windows first, and its popups are child windows of its
    // view.
    Browser(WebContext& context, std::function<bool(const QUrl& requestedUrl)> route);
    // A popup's, under the policy of the browser that opened it and so on that one's context.
    explicit Browser(const NewWindowPolicy& opener);
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    ~Browser();

    QWebEngineView& view() const { return *m_view; }
    WebPage& page() const { return *m_page; }
    BrowserFrame& frame() const { return *m_frame; }
    WebContext& context() const { return m_newWindows.context; }
    // What its new windows are opened under, a popup's own new windows too.
    const NewWindowPolicy& newWindows() const { return m_newWindows; }

    // Keeps Ctrl+<letter> of these letters from the page, and from its popups' pages.
    void disableCtrlShortcuts(const QString& letters);

    // The address of the page a new window is asked from, for the popup it may open in: the
    // page's own unless the holder knows better.
    std::function<QUrl()> newWindowOpener;

private:
    NewWindowPolicy m_newWindows;
    // Routing has taken a new window the page asked for with no click since it last started
    // loading a document: it takes one such per load, as a page (or an ad in it) asking again
    // and again would keep taking the tab from the user. A click always counts.
    bool m_routedUnasked = false;
    QPointer<QWebEngineView> m_view;
    QPointer<WebPage> m_page;
    OwnedWidget<BrowserFrame> m_frame;
};
