#include "web/popup_window.h"

#include "web/browser_frame.h"
#include "web/ctrl_shortcut_filter.h"
#include "web/first_document_preferences.h"
#include "web/site_name.h"
#include "web/web_page.h"
#include "web/web_profile.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace {
// Smaller than this is a page's mistake rather than a window anyone could use.
constexpr QSize SmallestSane{200, 150};
} // namespace

PopupWindow::PopupWindow(const NewWindowPolicy& policy)
    : QWidget(policy.owner, Qt::Window), m_policy(policy), m_view(new QWebEngineView(this)),
      m_page(new WebPage(WebProfile::shared(), m_view)) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
                handleNewWindow(request, m_page->url(), m_policy);
            });
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(m_page, &QWebEnginePage::titleChanged, this, &PopupWindow::updateTitle);
    connect(m_page, &QWebEnginePage::urlChanged, this, &PopupWindow::updateTitle);
}

PopupWindow::~PopupWindow() {
    // The page goes before its view, as in the tabs.
    delete m_page;
}

void PopupWindow::open(QWebEngineNewWindowRequest& request) {
    const QWidget* over = m_policy.owner ? m_policy.owner->window() : nullptr;
    const QScreen* screen = over ? over->screen() : this->screen();
    request.openIn(m_page);
    if (keepsOpenersDocument(request.requestedUrl()))
        makeFirstDocumentPreferences(*m_page);
    showOver(sizeFor(request.requestedGeometry(), screen->availableGeometry()));
}

void PopupWindow::openAddress(const QUrl& address) {
    m_page->load(address);
    showOver(DefaultSize);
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

QSize PopupWindow::sizeFor(const QRect& requested, const QRect& available) {
    const QSize size = requested.size();
    const bool sane = size.width() >= SmallestSane.width() &&
                      size.height() >= SmallestSane.height() && size.width() <= available.width() &&
                      size.height() <= available.height();
    return sane ? size : DefaultSize;
}

void PopupWindow::updateTitle() {
    const QString title = m_page->title();
    const QString host = m_page->url().host();
    if (host.isEmpty() || title == host)
        setWindowTitle(title);
    else if (title.isEmpty())
        setWindowTitle(host);
    else
        setWindowTitle(title + QStringLiteral(" - ") + host);
    // A screen reader names the window by what it shows, without the host the title repeats.
    setAccessibleName(title.isEmpty() ? siteName(m_page->url()) : title);
}
