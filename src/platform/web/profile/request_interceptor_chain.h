#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <vector>

// A profile takes one request interceptor; this one hands each request to several, in the
// order they were added, so that each keeps one job.
class RequestInterceptorChain : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Takes the interceptor as a child.
    void append(QWebEngineUrlRequestInterceptor* interceptor);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::vector<QWebEngineUrlRequestInterceptor*> m_interceptors;
};
