#include "web/browser/new_window_policy.h"

#include "web/browser/popup_window.h"
#include "web/popup_rule.h"
#include "web/popups/new_window_request.h"
#include "web/profile/web_context.h"

#include <QWebEngineNewWindowRequest>

bool handleNewWindow(QWebEngineNewWindowRequest& request, const QUrl& openerUrl,
                     const NewWindowPolicy& policy, bool mayRoute) {
    if (mayRoute && policy.route && policy.route(request.requestedUrl()))
        return true;
    const bool asksForWindowFeatures =
        request.destination() == QWebEngineNewWindowRequest::InNewDialog;
    if (policy.owner && opensInPopup(request.requestedUrl(), request.isUserInitiated(),
                                     asksForWindowFeatures, policy.context.sessionHosts())) {
        (new PopupWindow(policy))->open(request, openerUrl);
        return false;
    }
    // Not opening it in a page of ours is what cancels it: the engine then loads nothing.
    openOutside(request.requestedUrl(), request.isUserInitiated());
    return false;
}
