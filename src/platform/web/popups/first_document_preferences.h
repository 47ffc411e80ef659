#pragma once

#include <functional>

class QUrl;
class QWebEnginePage;

// Whether a new window's page keeps the document its opener made with it (about:blank or
// no address at all), the one its opener may write into.
bool keepsOpenersDocument(const QUrl& requestedUrl);

// Has the engine work out the page's web preferences now. Returns whether the engine works on
// the page for it, and then calls done, later, once it has finished. Chromium 102 (Qt
// WebEngine 6.4) makes them at the first navigation; a window that never navigates, as one opened
// blank and written into, has none, and the first text drawn in it, when the browser notes the
// page's colour scheme, reads them through a null pointer and takes the program down. Laying the
// page out for a PDF is the one way Qt offers to make the engine create them; a page deleted
// before that layout has finished takes the program down as well, so the page must live until
// done.
bool makeFirstDocumentPreferences(QWebEnginePage& page, std::function<void()> done);
