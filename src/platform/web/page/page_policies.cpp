#include "web/page/page_policies.h"

#include "web/page/renderer_recovery.h"
#include "web/page/web_page.h"
#include "web/profile/permission_requests.h"
#include "web/profile/web_context.h"

void applyPagePolicies(QWebEngineView& view, WebPage& page) {
    answerPermissionRequests(page, page.context());
    new RendererRecovery(view, page.context().rendererLaunches());
}
