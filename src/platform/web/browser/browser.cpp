#include "web/browser/browser.h"

#include "web/browser/popup_window.h"
#include "web/frame/ctrl_shortcut_filter.h"
#include "web/page/page_policies.h"
#include "web/page/web_page.h"

#include <QWebEngineNewWindowRequest>

Browser::Browser(WebContext& context, std::function<bool(const QUrl& requestedUrl)> route)
    : Browser(NewWindowPolicy{context, std::move(route), {}, nullptr}) {
    m_newWindows.owner = m_view;
}

Browser::Browser(const NewWindowPolicy& opener)
    : m_newWindows(opener), m_view(new QWebEngineView),
      m_page(new WebPage(m_newWindows.context, m_view)), m_frame([this] {
          m_view->setPage(m_page);
          return new BrowserFrame(m_view, *m_page, [this](const QUrl& address) {
              (new PopupWindow(m_newWindows))->openAddress(address);
          });
      }()) {
    applyPagePolicies(*m_view, *m_page);
    if (!m_newWindows.disabledCtrlShortcuts.isEmpty())
        new CtrlShortcutFilter(m_view, m_newWindows.disabledCtrlShortcuts);
    QObject::connect(m_page.data(), &QWebEnginePage::newWindowRequested, m_page.data(),
                     [this](QWebEngineNewWindowRequest& request) {
                         const bool unasked = !request.isUserInitiated();
                         const bool routed = handleNewWindow(
                             request, newWindowOpener ? newWindowOpener() : m_page->url(),
                             m_newWindows, !(unasked && m_routedUnasked));
                         m_routedUnasked = m_routedUnasked || (routed && unasked);
                     });
    // Not on a change of the address's #part or history state: only a new document, which a
    // frame cannot load for its page.
    QObject::connect(m_page.data(), &QWebEnginePage::loadStarted, m_page.data(),
                     [this] { m_routedUnasked = false; });
}

Browser::~Browser() {
    // The page goes before the view, and both long before the context's profile.
    delete m_page;
}

void Browser::disableCtrlShortcuts(const QString& letters) {
    m_newWindows.disabledCtrlShortcuts = letters;
    new CtrlShortcutFilter(m_view, letters);
}
