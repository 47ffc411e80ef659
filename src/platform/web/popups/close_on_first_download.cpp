#include "web/popups/close_on_first_download.h"

#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>

namespace {
// After the event, as the engine may still be handing the download on.
void closeLater(QWidget* window) {
    QTimer::singleShot(0, window, &QWidget::close);
}
} // namespace

void closeOnFirstDownload(QWidget& window, QWebEnginePage& page) {
    QObject::connect(page.profile(), &QWebEngineProfile::downloadRequested, &window,
                     [&window, &page](QWebEngineDownloadRequest* download) {
                         // Nothing committed: the window's only navigation became this download.
                         if (download->page() != &page || page.history()->count() > 0 ||
                             page.url() != download->url())
                             return;
                         // The save dialog may still be open over the window.
                         if (download->state() != QWebEngineDownloadRequest::DownloadRequested)
                             closeLater(&window);
                         else
                             QObject::connect(
                                 download, &QWebEngineDownloadRequest::stateChanged, &window,
                                 [&window] { closeLater(&window); }, Qt::SingleShotConnection);
                     });
}
