#include "web/profile/request_interceptor_chain.h"

void RequestInterceptorChain::append(QWebEngineUrlRequestInterceptor* interceptor) {
    interceptor->setParent(this);
    m_interceptors.push_back(interceptor);
}

void RequestInterceptorChain::interceptRequest(QWebEngineUrlRequestInfo& info) {
    for (QWebEngineUrlRequestInterceptor* interceptor : m_interceptors)
        interceptor->interceptRequest(info);
}
