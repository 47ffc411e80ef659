#include "web/browser/popup_window.h"

#include "web/dialogs/site_name.h"
#include "web/page/web_page.h"
#include "web/popup_origin.h"
#include "web/popup_rule.h"
#include "web/popups/close_on_first_download.h"
#include "web/popups/first_document_preferences.h"
#include "web/popups/origin_line.h"
#include "web/profile/web_context.h"

#include <QCloseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineView>

PopupWindow::PopupWindow(const NewWindowPolicy& policy)
    : QWidget(policy.owner, Qt::Window), m_originLine(new OriginLine(this)), m_browser(policy) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_originLine);
    layout->addWidget(&m_browser.frame());
    page().dialogs().beforeShowing = [this] {
        show();
        raise();
        activateWindow();
    };
    // A page with no address of its own opens as the origin that made it.
    m_browser.newWindowOpener = [this] {
        return originOf(page().url()).isEmpty() ? shownOrigin() : page().url();
    };
    WebPage* page = &this->page();
    connect(&page->leaving(), &PageLeaving::closedByPage, this, [this] {
        m_mayClose = true;
        close();
    });
    closeOnFirstDownload(*this, *page);
    connect(page, &QWebEnginePage::titleChanged, this, &PopupWindow::updateTitle);
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        updateTitle();
        askDocumentOrigin();
    });
    connect(page, &QWebEnginePage::loadFinished, this, &PopupWindow::askDocumentOrigin);
}

void PopupWindow::open(QWebEngineNewWindowRequest& request, const QUrl& openerUrl) {
    const QWidget* over = openerWindow();
    const QScreen* screen = over ? over->screen() : this->screen();
    // A blob names its creator's origin; Qt does not say which frame asked, so otherwise the
    // opener's page is the best word until the document itself says.
    const QUrl requestedOrigin = originOf(request.requestedUrl());
    m_creatorOrigin = requestedOrigin.isEmpty() ? originOf(openerUrl) : requestedOrigin;
    request.openIn(&page());
    // Closed before the engine is done with the page, the window only hides, and goes once the
    // engine is: deleting the page any sooner takes the program down.
    const auto deleteIfClosed = [popup = QPointer(this)] {
        if (!popup)
            return;
        popup->setAttribute(Qt::WA_DeleteOnClose);
        if (popup->closed())
            popup->deleteLater();
    };
    if (keepsOpenersDocument(request.requestedUrl()) &&
        makeFirstDocumentPreferences(page(), deleteIfClosed))
        setAttribute(Qt::WA_DeleteOnClose, false);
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
    page().load(address);
    showOver(DefaultPopupSize);
}

// As Chromium closes a window: a page with unsaved changes asks first, and staying keeps it.
// The window leaves the screen at once all the same, as one whose page asks nothing does; the
// question brings it back (the dialogs' beforeShowing).
void PopupWindow::closeEvent(QCloseEvent* event) {
    if (m_mayClose || !page().leaving().hasQuestion())
        return QWidget::closeEvent(event);
    event->ignore();
    m_askingToLeave = true;
    hide();
    page().leaving().ask([popup = QPointer(this)](bool leave) {
        if (!popup)
            return;
        popup->m_askingToLeave = false;
        if (!leave) {
            popup->show();
            return;
        }
        popup->m_mayClose = true;
        popup->close();
    });
}

const QWidget* PopupWindow::openerWindow() const {
    const QWidget* owner = m_browser.newWindows().owner;
    return owner ? owner->window() : nullptr;
}

void PopupWindow::showOver(const QSize& size) {
    const QWidget* over = openerWindow();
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
    const QUrl own = originOf(page().url());
    return own.isEmpty() ? m_creatorOrigin : own;
}

void PopupWindow::updateTitle() {
    const QUrl origin = shownOrigin();
    const QStringList& ownHosts = m_browser.context().sessionHosts();
    m_originLine->setOrigin(originText(origin, ownHosts));
    const QString title = page().title();
    const QString site = siteName(origin, ownHosts);
    // A title that only repeats the address says nothing of its own.
    const bool titleSaysSomething =
        !title.isEmpty() && title != site && title != page().url().toString();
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
    if (!originOf(page().url()).isEmpty())
        return;
    // A document with no address of its own has its maker's origin, a frame's too, where the
    // opener's page would say the page around it; the program's own world sees the real one
    // whatever the page's scripts did to theirs.
    page().runJavaScript(QStringLiteral("self.origin"), QWebEngineScript::ApplicationWorld,
                         [popup = QPointer(this)](const QVariant& result) {
                             const QUrl origin =
                                 originOf(QUrl(result.toString(), QUrl::StrictMode));
                             if (!popup || origin.isEmpty() || origin == popup->m_creatorOrigin)
                                 return;
                             popup->m_creatorOrigin = origin;
                             popup->updateTitle();
                         });
}
