#include "web/page/page_policies.h"

#include "web/page/renderer_recovery.h"
#include "web/page/unresponsive_page_watch.h"
#include "web/page/web_page.h"
#include "web/profile/permission_requests.h"
#include "web/profile/web_context.h"

void applyPagePolicies(QWebEngineView& view, WebPage& page) {
    answerPermissionRequests(page, page.context());
    auto* recovery = new RendererRecovery(view, page.context().rendererLaunches());
    UnresponsivePageWatch* watch = &page.unresponsiveWatch();
    QObject::connect(watch, &UnresponsivePageWatch::leaving, recovery,
                     [recovery] { recovery->expectEnd(RendererRecovery::AfterEnd::Tell); });
    QObject::connect(watch, &UnresponsivePageWatch::reloading, recovery,
                     [recovery] { recovery->expectEnd(RendererRecovery::AfterEnd::Reload); });
}
