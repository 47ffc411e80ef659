#include "web/page_policies.h"

#include "web/permission_requests.h"
#include "web/print_prompt.h"
#include "web/renderer_recovery.h"

void applyPagePolicies(QWebEngineView& view, QWebEnginePage& page) {
    offerPrintDialog(view);
    answerPermissionRequests(page);
    new RendererRecovery(view);
}
