#include "web/page_policies.h"

#include "web/permission_requests.h"
#include "web/renderer_recovery.h"
#include "web/web_page.h"

void applyPagePolicies(QWebEngineView& view, WebPage& page) {
    answerPermissionRequests(page, page.context());
    new RendererRecovery(view);
}
