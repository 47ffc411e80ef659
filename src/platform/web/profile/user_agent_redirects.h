#pragma once

#include <QUrl>
#include <QWebEnginePage>

class WebContext;

// Qt WebEngine 6.4.2 follows a redirect with the headers of the request before it: a user
// agent the request interceptor sets for the new host is not sent (observed: mail.google.com
// redirecting to the sign-in went out with the Chromium user agent while the sign-in page's
// navigator said Firefox). A main-frame redirect into or out of a sign-in host is therefore
// loaded as a navigation of its own, which the interceptor sees from its start.
class UserAgentRedirects {
public:
    // The sign-in hosts are the context's.
    explicit UserAgentRedirects(const WebContext& context) : m_context(context) {}

    // True when the page is to refuse this navigation: it then loads url anew itself.
    bool takeOver(QWebEnginePage& page, const QUrl& url, QWebEnginePage::NavigationType type,
                  bool isMainFrame);

private:
    const WebContext& m_context;
    QUrl m_lastMainFrameUrl;
};
