#include "web/profile/user_agent_redirects.h"

#include "web/profile/web_context.h"

#include <QPointer>
#include <QTimer>
#include <utility>

bool UserAgentRedirects::takeOver(QWebEnginePage& page, const QUrl& url,
                                  QWebEnginePage::NavigationType type, bool isMainFrame) {
    if (!isMainFrame)
        return false;
    const QUrl from = std::exchange(m_lastMainFrameUrl, url);
    if (type != QWebEnginePage::NavigationTypeRedirect ||
        m_context.isSignInHost(from.host()) == m_context.isSignInHost(url.host()))
        return false;
    // Not from inside the engine's own call.
    QTimer::singleShot(0, &page, [target = QPointer(&page), url] {
        if (target)
            target->load(url);
    });
    return true;
}
