#include "web/browser/exit_questions.h"

#include "components/program_icon.h"
#include "web/browser/popup_window.h"
#include "web/downloads/running_downloads.h"
#include "web/page/web_page.h"
#include "web/profile/web_context.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineView>
#include <deque>

namespace {
const QString askingName = QStringLiteral("exitQuestions");

// Cancelled downloads lose what they saved so far; continuing is the default, as in Chromium.
bool mayCancelDownloads(QWidget& window, int running) {
    if (running == 0)
        return true;
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("下载尚未完成"),
        QStringLiteral("现在退出将取消 %1 项正在进行的下载，未下载完的文件会被删除。").arg(running),
        QMessageBox::NoButton, window.isVisible() ? &window : nullptr);
    box.setWindowIcon(programIcon());
    box.setInformativeText(QStringLiteral("要退出吗？"));
    QPushButton* exit = box.addButton(QStringLiteral("退出"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("继续下载"), QMessageBox::RejectRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == exit;
}

// The pages of the window's tabs and of the popups still open, in the window's order.
std::deque<QPointer<WebPage>> openPages(const QWidget& window) {
    std::deque<QPointer<WebPage>> pages;
    for (WebPage* page : window.findChildren<WebPage*>()) {
        const QWebEngineView* view = QWebEngineView::forPage(page);
        const auto* popup = view ? qobject_cast<const PopupWindow*>(view->window()) : nullptr;
        if (!popup || !popup->closed())
            pages.emplace_back(page);
    }
    return pages;
}

// Asks the pages one by one, as each answer comes.
class PagesLeaving : public QObject {
public:
    PagesLeaving(QWidget& window, std::function<void()> leave)
        : QObject(&window), m_window(window), m_leave(std::move(leave)) {
        setObjectName(askingName);
    }

    void start() {
        m_pages = openPages(m_window);
        askNext();
    }

private:
    void askNext() {
        while (!m_pages.empty() && !m_pages.front())
            m_pages.pop_front();
        if (m_pages.empty()) {
            const auto leave = std::move(m_leave);
            delete this;
            leave();
            return;
        }
        const QPointer<WebPage> page = m_pages.front();
        m_pages.pop_front();
        page->leaving().ask([asking = QPointer(this)](bool leave) {
            if (!asking)
                return;
            if (leave)
                asking->askNext();
            else
                delete asking;
        });
    }

    const QWidget& m_window;
    std::deque<QPointer<WebPage>> m_pages;
    std::function<void()> m_leave;
};
} // namespace

void askBeforeExit(QWidget& window, const WebContext& context, std::function<void()> leave) {
    if (window.findChild<QObject*>(askingName, Qt::FindDirectChildrenOnly))
        return;
    // Made first, so that an exit asked for again while the downloads' question is up adds nothing.
    auto* asking = new PagesLeaving(window, std::move(leave));
    if (!mayCancelDownloads(window, context.runningDownloads().count())) {
        delete asking;
        return;
    }
    asking->start();
}
