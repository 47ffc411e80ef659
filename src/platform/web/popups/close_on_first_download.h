#pragma once

class QWebEnginePage;
class QWidget;

// A window opened for an address that turns out to be a download (a page's window.open of an
// attachment) would stay up empty once the download is asked about: it closes then, as
// Chromium closes such a window. A window that has shown a page of its own stays.
void closeOnFirstDownload(QWidget& window, QWebEnginePage& page);
