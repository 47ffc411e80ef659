#include "web/page/page_dialog_runner.h"

#include "components/window_recall.h"
#include "web/dialogs/site_name.h"
#include "web/page/web_page.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Tells of a window's changes of state (minimized, back), which the page is not told of.
class WindowStateWatch : public QObject {
public:
    WindowStateWatch(QWidget& window, std::function<void()> changed)
        : m_changed(std::move(changed)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show)
            m_changed();
        return false;
    }

private:
    std::function<void()> m_changed;
};

PageDialogAnswer cancelled(PageDialogRequest::Kind kind) {
    // A page stopped from asking is left when the user leaves it, as in Chromium: it must not
    // keep the user on it by asking.
    return {kind == PageDialogRequest::Leave, {}, false};
}

QString waitingText(const QString& site) {
    return site.isEmpty()
               ? QStringLiteral("一个网页有对话框在等您回答，单击此消息查看。")
               : QStringLiteral("%1 的网页有对话框在等您回答，单击此消息查看。").arg(site);
}
} // namespace

PageDialogRunner::PageDialogRunner(QWebEnginePage& page, const QStringList& ownHosts)
    : m_page(page), m_ownHosts(ownHosts) {
    QObject::connect(&page, &QWebEnginePage::loadStarted, this, [this] {
        m_blocked = false;
        m_askedOutOfSight = false;
        m_sinceLastClosed.invalidate();
    });
}

bool PageDialogRunner::inARow() const {
    return m_sinceLastClosed.isValid() && m_sinceLastClosed.elapsed() < InARow.count();
}

// A page with no view of its own has nowhere else to be: it is taken as in sight.
bool PageDialogRunner::inSight() const {
    const QWidget* view = QWebEngineView::forPage(&m_page);
    return !view || (view->isVisible() && !view->window()->isMinimized());
}

bool PageDialogRunner::mayComeForward() const {
    return !m_sinceCameForward.isValid() ||
           m_sinceCameForward.elapsed() >= m_comeForwardEvery.count();
}

// False when the dialog is not to come at all: the page went to another document or lost its
// renderer meanwhile, or the program ends.
bool PageDialogRunner::waitUntilInSight(const QString& site) {
    ++m_waiting;
    noticeWaiting(WebPage::dialogCaption(), waitingText(site), [self = QPointer(this)] {
        if (self && self->waiting() && self->beforeShowing)
            self->beforeShowing();
    });
    const QPointer<QWebEnginePage> page(&m_page);
    bool shown = false;
    while (!(shown = inSight())) {
        QEventLoop loop;
        bool woken = false;
        bool gone = false;
        const auto wakeIfInSight = [&] {
            if (inSight()) {
                woken = true;
                loop.quit();
            }
        };
        const auto leave = [&] {
            gone = true;
            loop.quit();
        };
        connect(&m_page, &QWebEnginePage::visibleChanged, &loop, wakeIfInSight);
        connect(&m_page, &QWebEnginePage::loadStarted, &loop, leave);
        connect(&m_page, &QWebEnginePage::renderProcessTerminated, &loop, leave);
        connect(&m_page, &QObject::destroyed, &loop, leave);
        WindowStateWatch windowState(*QWebEngineView::forPage(&m_page)->window(), wakeIfInSight);
        loop.exec();
        // Not woken by either: the program ends, and every event loop with it.
        if (!page || gone || !woken)
            break;
    }
    if (page)
        --m_waiting;
    return shown;
}

PageDialogAnswer PageDialogRunner::ask(PageDialogRequest::Kind kind, const QUrl& origin,
                                       const QString& message, const QString& defaultValue) {
    if (m_blocked)
        return cancelled(kind);
    const QString site = siteName(origin, m_ownHosts);
    const bool offerBlocking = inARow() || m_askedOutOfSight;
    // The question before a page is left comes of the user's own leaving it: never held.
    if (holdsOutOfSight && kind != PageDialogRequest::Leave && !inSight()) {
        m_askedOutOfSight = true;
        if (mayComeForward()) {
            m_sinceCameForward.start();
        } else {
            const QPointer<PageDialogRunner> alive(this);
            const bool shown = waitUntilInSight(site);
            if (!alive)
                return {};
            // Stopped meanwhile from another of its dialogs, one of a frame of another site.
            if (!shown || m_blocked)
                return cancelled(kind);
        }
    }
    if (beforeShowing)
        beforeShowing();
    QWidget* view = QWebEngineView::forPage(&m_page);
    m_asking = true;
    const PageDialogAnswer answer = runPageDialog(
        view ? view->window() : nullptr, {kind, site, message, defaultValue, offerBlocking});
    m_asking = false;
    m_blocked = answer.blockFurther;
    m_sinceLastClosed.start();
    return answer;
}
