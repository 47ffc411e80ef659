#include "web/page_policies.h"

#include "web/permission_requests.h"
#include "web/renderer_recovery.h"

void applyPagePolicies(QWebEngineView& view, QWebEnginePage& page) {
    answerPermissionRequests(page);
    new RendererRecovery(view);
}
