#include "web/page/page_leaving.h"

#include "web/page/web_page.h"

#include <QApplication>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {
// A page's dialog runs inside a task of the engine's, which holds back the engine's answers
// for the other pages too until it is answered (seen: a page of another renderer, asked while a
// tab's dialog waited out of sight, never answered): asking then could wait without end.
bool anyDialogUp() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QWebEngineView*>(widget);
        auto* page = view ? qobject_cast<WebPage*>(view->page()) : nullptr;
        if (page && page->dialogs().asking())
            return true;
    }
    return false;
}
} // namespace

PageLeaving::PageLeaving(WebPage& page) : QObject(&page), m_page(page) {
    // The engine's word that the page may go: after its handlers ran, or at once without any.
    connect(&page, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (m_waiting.empty())
            emit closedByPage();
        else
            answer(true);
    });
}

bool PageLeaving::hasQuestion() const {
    // Asking cancels the page's navigation under way, which for a page still on its first would
    // leave it blank were the user to stay.
    return m_page.history()->count() > 0 && !anyDialogUp();
}

void PageLeaving::ask(std::function<void(bool leave)> answered) {
    if (!hasQuestion() && m_waiting.empty()) {
        answered(true);
        return;
    }
    m_waiting.push_back(std::move(answered));
    if (m_waiting.size() > 1)
        return;
    m_page.triggerAction(QWebEnginePage::RequestClose);
}

void PageLeaving::takeAnswer(bool leave) {
    // Leaving, the engine says so itself once the page's unload handlers have run.
    if (!leave && !m_waiting.empty())
        answer(false);
}

void PageLeaving::answer(bool leave) {
    const auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& answered : waiting)
        answered(leave);
}
