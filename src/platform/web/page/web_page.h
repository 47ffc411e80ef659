#pragma once

#include "web/page/acting_frame.h"
#include "web/page/page_dialog_runner.h"
#include "web/page/page_leaving.h"
#include "web/page/unresponsive_page_watch.h"
#include "web/profile/user_agent_redirects.h"

#include <QWebEnginePage>

class ExternalLinkPrompt;
class WebContext;

// A service page inside one browser, on its web context's profile: keeps the engine's console to
// itself (the program keeps no log), shows the page's own dialogs as the program's, without the
// engine's name, and watches for its renderer to hang.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebPage(WebContext& context, QObject* parent);

    // The caption of every dialog a page raises.
    static QString dialogCaption();

    WebContext& context() const { return m_context; }
    PageDialogRunner& dialogs() { return m_dialogs; }
    PageLeaving& leaving() { return *m_leaving; }
    ActingFrame& actingFrame() { return m_actingFrame; }
    UnresponsivePageWatch& unresponsiveWatch() { return m_unresponsiveWatch; }

    // A reload of a page whose renderer hangs goes through the watch, which can end it first.
    void triggerAction(WebAction action, bool checked = false) override;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    WebContext& m_context;
    ActingFrame m_actingFrame;
    ExternalLinkPrompt* m_externalLinks;
    PageDialogRunner m_dialogs;
    PageLeaving* m_leaving;
    UserAgentRedirects m_userAgentRedirects{m_context};
    UnresponsivePageWatch m_unresponsiveWatch;
};
