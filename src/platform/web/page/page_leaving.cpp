#include "web/page/page_leaving.h"

#include "web/page/web_page.h"

#include <QWebEngineHistory>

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
    // Asking a page still on its first navigation would cancel it (a popup's download).
    return m_page.history()->count() > 0 &&
           m_page.lifecycleState() != QWebEnginePage::LifecycleState::Discarded &&
           !m_page.dialogs().asking();
}

void PageLeaving::ask(std::function<void(bool leave)> answered) {
    if (!hasQuestion() && m_waiting.empty()) {
        answered(true);
        return;
    }
    m_waiting.push_back(std::move(answered));
    if (m_waiting.size() > 1)
        return;
    // A frozen page's scripts would not run: the engine would take its silence for a yes.
    if (m_page.lifecycleState() == QWebEnginePage::LifecycleState::Frozen)
        m_page.setLifecycleState(QWebEnginePage::LifecycleState::Active);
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
