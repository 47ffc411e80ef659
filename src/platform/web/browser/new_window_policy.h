#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QUrl;
class QWebEngineNewWindowRequest;
class WebContext;

// What a browser does with the new windows its page asks for. A popup opened from the browser
// hands the same to its own page, so that a popup's popup is treated as the browser's would be.
struct NewWindowPolicy {
    // The browser's context: its popups are made on it, and its session hosts are theirs.
    WebContext& context;
    // Offers the requested address to the program's routing; true when routing took it.
    std::function<bool(const QUrl& requestedUrl)> route;
    // Letters whose Ctrl shortcut never reaches a popup's page, as in the browser's.
    QString disabledCtrlShortcuts;
    // The popups are child windows of this widget (the browser's view): they go with it, and so
    // before the context they share.
    QPointer<QWidget> owner;
};

// Routing first, when mayRoute; what it leaves opens in a popup of the program's own
// (opensInPopup), else in the default browser or nowhere (openOutside). openerUrl is the
// requesting page's, for a popup. Returns whether routing took the request.
bool handleNewWindow(QWebEngineNewWindowRequest& request, const QUrl& openerUrl,
                     const NewWindowPolicy& policy, bool mayRoute = true);
