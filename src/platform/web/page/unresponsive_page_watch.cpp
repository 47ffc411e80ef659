#include "web/page/unresponsive_page_watch.h"

#include "components/program_icon.h"
#include "web/dialogs/dialog_text.h"
#include "web/dialogs/site_name.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <csignal>
#include <utility>

UnresponsivePageWatch::UnresponsivePageWatch(QWebEnginePage& page, const QStringList& ownHosts)
    : QObject(&page), m_page(page), m_ownHosts(ownHosts) {
    m_nextQuestion.setSingleShot(true);
    m_nextQuestion.setInterval(AskEvery);
    connect(&m_nextQuestion, &QTimer::timeout, this, &UnresponsivePageWatch::ask);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(HangsAfter);
    connect(&m_deadline, &QTimer::timeout, this, &UnresponsivePageWatch::overdue);
    connect(&page, &QWebEnginePage::visibleChanged, this, [this](bool visible) {
        if (visible)
            resume();
        else
            pause();
    });
    // A question to a document on its way out, or to a renderer that is gone, gets no answer
    // that tells about the page shown next; nor does a reload asked of either still stand.
    connect(&page, &QWebEnginePage::loadStarted, this, &UnresponsivePageWatch::forgetQuestion);
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_rendererGone = true;
        forgetQuestion();
    });
    connect(&page, &QWebEnginePage::renderProcessPidChanged, this, [this](qint64 pid) {
        if (pid <= 0)
            return;
        m_rendererGone = false;
        // The page moved to another renderer, which was never asked; a reload asked still stands.
        if (m_questionOpen) {
            ++m_question;
            m_questionOpen = false;
            m_deadline.stop();
        }
        resume();
    });
    connect(&page, &QWebEnginePage::loadFinished, this, &UnresponsivePageWatch::resume);
    resume();
}

UnresponsivePageWatch::~UnresponsivePageWatch() {
    delete m_box;
}

void UnresponsivePageWatch::setDelay(std::chrono::milliseconds hangsAfter) {
    m_deadline.setInterval(hangsAfter);
}

bool UnresponsivePageWatch::takeReload(QWebEnginePage::WebAction reload) {
    if (!m_page.isVisible() || !rendererRunning())
        return false;
    if (m_hangs) {
        endRenderer(Then::Reload);
        return true;
    }
    // A page that answered a moment ago may hang by now: only an answer tells.
    m_reload = reload;
    if (!m_questionOpen) {
        m_nextQuestion.stop();
        ask();
    }
    return true;
}

bool UnresponsivePageWatch::rendererRunning() const {
    return !m_rendererGone && m_page.renderProcessPid() > 0;
}

// A loading page may not answer while its document is replaced, so only a reload waits on it.
// A window that has shown no page yet has nothing to wait on, and a script run in it would make
// the engine put an empty document there, as a window whose only navigation became a download.
bool UnresponsivePageWatch::asking() const {
    return m_page.isVisible() && rendererRunning() && (m_reload || !m_page.isLoading()) &&
           m_page.history()->count() > 0;
}

void UnresponsivePageWatch::resume() {
    if (!asking())
        return;
    if (!m_questionOpen) {
        if (!m_nextQuestion.isActive())
            ask();
    } else if (!m_deadline.isActive() && !m_box) {
        // The time the page was out of sight does not count: nobody waited on it.
        m_deadline.start();
    }
}

void UnresponsivePageWatch::pause() {
    m_nextQuestion.stop();
    m_deadline.stop();
    m_hangs = false;
    closeBox();
}

void UnresponsivePageWatch::forgetQuestion() {
    ++m_question;
    m_questionOpen = false;
    m_reload.reset();
    pause();
}

void UnresponsivePageWatch::ask() {
    if (!asking() || m_questionOpen)
        return;
    const quint64 question = ++m_question;
    m_questionOpen = true;
    m_deadline.start();
    const QPointer<UnresponsivePageWatch> self(this);
    m_page.runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                         [self, question](const QVariant&) {
                             if (self)
                                 self->answered(question);
                         });
}

void UnresponsivePageWatch::answered(quint64 question) {
    if (question != m_question)
        return;
    m_questionOpen = false;
    m_hangs = false;
    m_deadline.stop();
    closeBox();
    m_nextQuestion.start();
    if (const std::optional<QWebEnginePage::WebAction> reload = std::exchange(m_reload, {}))
        m_page.QWebEnginePage::triggerAction(*reload);
}

void UnresponsivePageWatch::overdue() {
    if (!asking())
        return;
    m_hangs = true;
    if (m_reload)
        endRenderer(Then::Reload);
    else
        showBox();
}

void UnresponsivePageWatch::showBox() {
    if (m_box)
        return;
    QWebEngineView* view = QWebEngineView::forPage(&m_page);
    // Not modal: the program's other pages and its tray go on as before.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("网页无响应"), {},
                                QMessageBox::NoButton, view ? view->window() : nullptr);
    box->setWindowModality(Qt::NonModal);
    box->setWindowIcon(programIcon());
    box->setTextFormat(Qt::PlainText);
    const QString site = siteName(m_page.url(), m_ownHosts);
    const QString who =
        site.isEmpty() ? QStringLiteral("此网页")
                       : QStringLiteral("%1 的网页").arg(elidedInTheMiddle(site, shownSiteLength));
    box->setText(
        wrappedToWidth(who + QStringLiteral("无响应。\n\n您可以等待它恢复响应，也可以退出此网页。"),
                       box->font(), dialogTextWidth));
    QPushButton* wait = box->addButton(QStringLiteral("等待"), QMessageBox::RejectRole);
    QPushButton* leave = box->addButton(QStringLiteral("退出网页"), QMessageBox::DestructiveRole);
    box->setDefaultButton(wait);
    box->setEscapeButton(wait);
    connect(box, &QMessageBox::finished, this, [this, box, leave] {
        const bool leaving = box->clickedButton() == leave;
        m_box = nullptr;
        box->deleteLater();
        if (leaving) {
            endRenderer(Then::Leave);
        } else if (m_questionOpen && asking()) {
            // Asked again only after the page has had as long once more.
            m_deadline.start();
        }
    });
    m_box = box;
    box->show();
}

void UnresponsivePageWatch::closeBox() {
    if (!m_box)
        return;
    // Hidden, not closed: a closed box would count as the user's answer.
    QMessageBox* box = m_box;
    m_box = nullptr;
    box->disconnect(this);
    box->hide();
    box->deleteLater();
}

void UnresponsivePageWatch::endRenderer(Then then) {
    const qint64 pid = m_page.renderProcessPid();
    // Qt WebEngine has no call that ends a page's renderer, and a hung one heeds no request.
    // The engine tells of the end later, from its own event.
    if (pid <= 0 || m_rendererGone || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        return;
    if (then == Then::Leave)
        emit leaving();
    else
        emit reloading();
    forgetQuestion();
}
