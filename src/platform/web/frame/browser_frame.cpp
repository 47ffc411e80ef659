#include "web/frame/browser_frame.h"

#include "web/frame/find_bar.h"
#include "web/frame/page_zoom.h"
#include "web/page/page_context_menu.h"
#include "web/page/print_prompt.h"
#include "web/page/web_page.h"
#include "web/profile/web_context.h"

#include <QVBoxLayout>
#include <QWebEngineView>

BrowserFrame::BrowserFrame(QWebEngineView* view, WebPage& page,
                           const std::function<void(const QUrl&)>& openSource, QWidget* parent)
    : QWidget(parent), m_view(*view), m_findBar(new FindBar(*view, this)),
      m_zoom(new PageZoom(*view)) {
    m_print = new PrintPrompt(*view, &page.dialogs(), page.context().sessionHosts());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    layout->addWidget(m_findBar);
    setFocusProxy(view);
    offerPageContextMenu(*view, openSource);
    bindBrowserKeys(*this, [this](BrowserCommand command) { run(command); });
}

void BrowserFrame::run(BrowserCommand command) {
    switch (command) {
    case BrowserCommand::Reload:
        m_view.triggerPageAction(QWebEnginePage::Reload);
        break;
    case BrowserCommand::ReloadBypassingCache:
        m_view.triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
        break;
    case BrowserCommand::Back:
        m_view.triggerPageAction(QWebEnginePage::Back);
        break;
    case BrowserCommand::Forward:
        m_view.triggerPageAction(QWebEnginePage::Forward);
        break;
    case BrowserCommand::Find:
        m_findBar->open();
        break;
    case BrowserCommand::FindNext:
    case BrowserCommand::FindPrevious:
        // Nothing asked for yet: the bar opens for it, as Ctrl+F.
        if (m_findBar->isHidden() || m_findBar->text().isEmpty())
            m_findBar->open();
        else if (command == BrowserCommand::FindNext)
            m_findBar->findNext();
        else
            m_findBar->findPrevious();
        break;
    case BrowserCommand::ZoomIn:
        m_zoom->zoomIn();
        break;
    case BrowserCommand::ZoomOut:
        m_zoom->zoomOut();
        break;
    case BrowserCommand::ZoomReset:
        m_zoom->reset();
        break;
    case BrowserCommand::Print:
        m_print->print();
        break;
    }
}
