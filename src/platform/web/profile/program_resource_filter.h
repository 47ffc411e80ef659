#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Keeps the program's own resources (qrc:) out of web pages: the engine would serve them to
// any site, which could then tell that it runs in Pelorin. The program shows none of them in
// a browser.
class ProgramResourceFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
