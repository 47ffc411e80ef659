#include "web/popup_window.h"

#include "web/browser_frame.h"
#include "web/close_on_first_download.h"
#include "web/ctrl_shortcut_filter.h"
#include "web/first_document_preferences.h"
#include "web/origin_line.h"
#include "web/popup_origin.h"
#include "web/popup_rule.h"
#include "web/site_name.h"
#include "web/web_page.h"
#include "web/web_profile.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

PopupWindow::PopupWindow(const NewWindowPolicy& policy)
    : QWidget(policy.owner, Qt::Window), m_policy(policy), m_view(new QWebEngineView(this)),
      m_page(new WebPage(WebProfile::shared(), m_view)), m_originLine(new OriginLine(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_originLine);
    m_view->setPage(m_page);
    layout->addWidget(new BrowserFrame(m_view, *m_page, [this](const QUrl& address) {
        (new PopupWindow(m_policy))->openAddress(address);
    }));
    m_page->dialogs().beforeShowing = [this] {
        show();
        raise();
        activateWindow();
    };
    if (!m_policy.disabledCtrlShortcuts.isEmpty())
        new CtrlShortcutFilter(m_view, m_policy.disabledCtrlShortcuts);
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                // A page with no address of its own opens as the origin that made it.
                const QUrl opener =
                    originOf(m_page->url()).isEmpty() ? shownOrigin() : m_page->url();
                handleNewWindow(request, opener, m_policy);
            });
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    closeOnFirstDownload(*this, *m_page);
    connect(m_page, &QWebEnginePage::titleChanged, this, &PopupWindow::updateTitle);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        updateTitle();
        askDocumentOrigin();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &PopupWindow::askDocumentOrigin);
}

PopupWindow::~PopupWindow() {
    // The page goes before its view, as in the tabs.
    delete m_page;
}

void PopupWindow::open(QWebEngineNewWindowRequest& request, const QUrl& openerUrl) {
    const QWidget* over = m_policy.owner ? m_policy.owner->window() : nullptr;
    const QScreen* screen = over ? over->screen() : this->screen();
    // A blob names its creator's origin; Qt does not say which frame asked, so otherwise the
    // opener's page is the best word until the document itself says.
    const QUrl requestedOrigin = originOf(request.requestedUrl());
    m_creatorOrigin = requestedOrigin.isEmpty() ? originOf(openerUrl) : requestedOrigin;
    request.openIn(m_page);
    if (keepsOpenersDocument(request.requestedUrl()))
        makeFirstDocumentPreferences(*m_page);
    // The engine keeps a blocked address's window on its first document, with no load to tell.
    // A window on an address of its own needs no asking before it loads, and a script run in
    // its first document would make one whose address turns into a download look as if it had
    // shown a page.
    if (requestedOrigin.isEmpty())
        askDocumentOrigin();
    showOver(popupSize(request.requestedGeometry(), screen->availableGeometry()));
}

void PopupWindow::openAddress(const QUrl& address) {
    m_creatorOrigin = originOf(address);
    m_page->load(address);
    showOver(DefaultPopupSize);
}

void PopupWindow::showOver(const QSize& size) {
    const QWidget* over = m_policy.owner ? m_policy.owner->window() : nullptr;
    const QScreen* screen = over ? over->screen() : this->screen();
    resize(size);
    QRect frame(QPoint(), size);
    frame.moveCenter(over ? over->frameGeometry().center() : screen->availableGeometry().center());
    move(frame.topLeft());
    updateTitle();
    show();
    raise();
    activateWindow();
}

QUrl PopupWindow::shownOrigin() const {
    const QUrl own = originOf(m_page->url());
    return own.isEmpty() ? m_creatorOrigin : own;
}

void PopupWindow::updateTitle() {
    const QUrl origin = shownOrigin();
    m_originLine->setOrigin(originText(origin));
    const QString title = m_page->title();
    const QString site = siteName(origin);
    // A title that only repeats the address says nothing of its own.
    const bool titleSaysSomething =
        !title.isEmpty() && title != site && title != m_page->url().toString();
    if (site.isEmpty())
        setWindowTitle(title);
    else if (!titleSaysSomething)
        setWindowTitle(site);
    else
        setWindowTitle(site + QStringLiteral(" - ") + title);
    // A screen reader names the window by what it shows; the origin line reads the site.
    setAccessibleName(titleSaysSomething ? title : site);
}

void PopupWindow::askDocumentOrigin() {
    if (!originOf(m_page->url()).isEmpty())
        return;
    // A document with no address of its own has its maker's origin, a frame's too, where the
    // opener's page would say the page around it; the program's own world sees the real one
    // whatever the page's scripts did to theirs.
    m_page->runJavaScript(QStringLiteral("self.origin"), QWebEngineScript::ApplicationWorld,
                          [popup = QPointer(this)](const QVariant& result) {
                              const QUrl origin =
                                  originOf(QUrl(result.toString(), QUrl::StrictMode));
                              if (!popup || origin.isEmpty() || origin == popup->m_creatorOrigin)
                                  return;
                              popup->m_creatorOrigin = origin;
                              popup->updateTitle();
                          });
}
