#pragma once

#include "web/frame/browser_keys.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class FindBar;
class PageZoom;
class PrintPrompt;
class QWebEngineView;
class WebPage;

// A browser view with what every page of the program has around it, a tab's and a popup's
// alike: the browser keys, a find bar of its own, the zoom, the page's context menu and its
// print dialog.
class BrowserFrame : public QWidget {
    Q_OBJECT
public:
    // Takes view in. openSource opens a page's source in a window of the program's own.
    BrowserFrame(QWebEngineView* view, WebPage& page,
                 const std::function<void(const QUrl&)>& openSource, QWidget* parent = nullptr);

    QWebEngineView& view() const { return m_view; }
    FindBar& findBar() const { return *m_findBar; }
    PageZoom& zoom() const { return *m_zoom; }

    void run(BrowserCommand command);

private:
    QWebEngineView& m_view;
    FindBar* m_findBar;
    PageZoom* m_zoom;
    PrintPrompt* m_print;
};
