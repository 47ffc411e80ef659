#pragma once

class QWebEngineView;
class WebPage;

// What every browser view of the program does for its page, a tab's and a popup's alike:
// permission requests answered at once, as the page's context says, a page whose renderer
// died brought back when next shown, and a page on show that hangs offered to be left.
void applyPagePolicies(QWebEngineView& view, WebPage& page);
