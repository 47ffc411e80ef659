#include "web/browser/new_window_policy.h"

#include "components/program_log.h"
#include "web/browser/popup_window.h"
#include "web/popup_rule.h"
#include "web/popups/new_window_request.h"
#include "web/profile/web_context.h"

#include <QWebEngineNewWindowRequest>

bool handleNewWindow(QWebEngineNewWindowRequest& request, const QUrl& openerUrl,
                     const NewWindowPolicy& policy, bool mayRoute) {
    const QString address = loggedAddress(request.requestedUrl());
    if (mayRoute && policy.route && policy.route(request.requestedUrl()))
        return true;
    const bool asksForWindowFeatures =
        request.destination() == QWebEngineNewWindowRequest::InNewDialog;
    if (policy.owner && opensInPopup(request.requestedUrl(), request.isUserInitiated(),
                                     asksForWindowFeatures, policy.context.sessionHosts())) {
        qCDebug(lcRouting).noquote() << "new window" << address << "opens in a popup";
        (new PopupWindow(policy))->open(request, openerUrl);
        return false;
    }
    // Not opening it in a page of ours is what cancels it: the engine then loads nothing.
    if (openOutside(request.requestedUrl(), request.isUserInitiated()))
        qCDebug(lcRouting).noquote() << "new window" << address << "opens in the default browser";
    else
        qCDebug(lcRouting).noquote() << "new window" << address << "dropped"
                                     << (request.isUserInitiated() ? "" : "(no click)");
    return false;
}
