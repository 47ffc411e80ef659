#include "web/page/web_page.h"

#include "components/program_log.h"
#include "web/page/authentication_prompt.h"
#include "web/page/external_link_prompt.h"
#include "web/page/file_chooser.h"
#include "web/profile/web_context.h"

#include <QCoreApplication>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

WebPage::WebPage(WebContext& context, QObject* parent)
    : QWebEnginePage(&context.profile(), parent), m_context(context),
      m_actingFrame(*this, context.sessionHosts()), m_externalLinks(new ExternalLinkPrompt(*this)),
      m_dialogs(*this, context.sessionHosts()), m_leaving(new PageLeaving(*this)),
      m_unresponsiveWatch(*this, context.sessionHosts()) {
    askForLogins(*this);
    connect(this, &QWebEnginePage::loadingChanged, this, [](const QWebEngineLoadingInfo& load) {
        static const char* const said[] = {
            "load started:", "load stopped:", "load finished:", "load failed:"};
        qCDebug(lcPage).noquote() << said[load.status()] << loggedAddress(load.url());
    });
}

QString WebPage::dialogCaption() {
    return QStringLiteral("来自网页的消息");
}

void WebPage::triggerAction(WebAction action, bool checked) {
    if ((action == Reload || action == ReloadAndBypassCache) &&
        m_unresponsiveWatch.takeReload(action))
        return;
    QWebEnginePage::triggerAction(action, checked);
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isEngineScheme(url.scheme()))
        return !m_userAgentRedirects.takeOver(*this, url, type, isMainFrame) &&
               QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    m_externalLinks->offer(url, !isMainFrame);
    return false;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                       const QString&) {
    m_actingFrame.take(message);
}

void WebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    m_dialogs.ask(PageDialogRequest::Alert, securityOrigin, msg);
}

bool WebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    // Qt WebEngine 6.4 asks before a page that asks is left (beforeunload) through here, with a
    // fixed text of its own, in English outside a Chinese locale.
    static const QString leaveQuestion = QCoreApplication::translate(
        "QWebEnginePage",
        "Are you sure you want to leave this page? Changes that you made may not be saved.");
    if (msg != leaveQuestion)
        return m_dialogs.ask(PageDialogRequest::Confirm, securityOrigin, msg).accepted;
    const bool leave = m_dialogs.ask(PageDialogRequest::Leave, securityOrigin, msg).accepted;
    m_leaving->takeAnswer(leave);
    return leave;
}

bool WebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                               const QString& defaultValue, QString* result) {
    const PageDialogAnswer answer =
        m_dialogs.ask(PageDialogRequest::Prompt, securityOrigin, msg, defaultValue);
    if (answer.accepted)
        *result = answer.text;
    return answer.accepted;
}

QStringList WebPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                 const QStringList& acceptedMimeTypes) {
    return chooseFilesForPage(QWebEngineView::forPage(this), mode, oldFiles, acceptedMimeTypes);
}
