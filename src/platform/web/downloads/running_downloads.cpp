#include "web/downloads/running_downloads.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <algorithm>

RunningDownloads::RunningDownloads(QWebEngineProfile& profile) : QObject(&profile) {
    connect(&profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                // Those that ended, or were never accepted, are forgotten as each new one comes.
                std::erase_if(m_downloads, [](const QPointer<QWebEngineDownloadRequest>& known) {
                    return !known || known->isFinished();
                });
                m_downloads.emplace_back(download);
            });
}

int RunningDownloads::count() const {
    return static_cast<int>(std::count_if(
        m_downloads.begin(), m_downloads.end(), [](const QPointer<QWebEngineDownloadRequest>& d) {
            return d && d->state() == QWebEngineDownloadRequest::DownloadInProgress;
        }));
}
