#include "web/page/page_dialog_runner.h"

#include "web/dialogs/site_name.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

PageDialogRunner::PageDialogRunner(QWebEnginePage& page) : m_page(page) {
    QObject::connect(&page, &QWebEnginePage::loadStarted, this, [this] {
        m_blocked = false;
        m_sinceLastClosed.invalidate();
    });
}

bool PageDialogRunner::inARow() const {
    return m_sinceLastClosed.isValid() && m_sinceLastClosed.elapsed() < InARow.count();
}

PageDialogAnswer PageDialogRunner::ask(PageDialogRequest::Kind kind, const QUrl& origin,
                                       const QString& message, const QString& defaultValue) {
    // A page stopped from asking is left when the user leaves it, as in Chromium: it must not
    // keep the user on it by asking.
    if (m_blocked)
        return {kind == PageDialogRequest::Leave, {}, false};
    if (beforeShowing)
        beforeShowing();
    QWidget* view = QWebEngineView::forPage(&m_page);
    m_asking = true;
    const PageDialogAnswer answer = runPageDialog(
        view ? view->window() : nullptr, {kind, siteName(origin), message, defaultValue, inARow()});
    m_asking = false;
    m_blocked = answer.blockFurther;
    m_sinceLastClosed.start();
    return answer;
}
