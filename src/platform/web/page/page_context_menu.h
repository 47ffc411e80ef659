#pragma once

#include <QUrl>
#include <functional>

class QMenu;
class QWebEngineView;

// The engine's own context menu for the page, less what would do nothing in the program: the
// inspector (no developer tools here), and the engine's page source, which asks for a tab the
// program has not got; it opens through openSource instead.
void offerPageContextMenu(QWebEngineView& view, const std::function<void(const QUrl&)>& openSource);

// The menu for the view's last context-menu request, as offerPageContextMenu shows it.
QMenu* pageContextMenu(QWebEngineView& view, const std::function<void(const QUrl&)>& openSource);
