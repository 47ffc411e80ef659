#include "web/downloads/download_prompt.h"

#include "web/dialogs/file_dialog_folder.h"
#include "web/download_file_name.h"
#include "web/downloads/automatic_download_limit.h"
#include "web/downloads/download_failure_notice.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace {
QDir downloadFolder() {
    return QDir(fileDialogFolder());
}

void askWhereToSave(QWebEngineDownloadRequest* request, AutomaticDownloadLimit& limit) {
    if (!limit.allows(request->page())) {
        request->cancel();
        return;
    }
    // The engine's own proposal is wherever the page's name points; the user's download
    // folder is offered instead, under a name of the file's own that is not taken there.
    const QDir folder = downloadFolder();
    const QString name =
        unusedFileName(folder, safeDownloadFileName(request->suggestedFileName(), request->url()));
    const QPointer<QWebEngineDownloadRequest> download(request);
    // The dialog asks before it replaces a file the user picks (no DontConfirmOverwrite).
    const QString chosen = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QStringLiteral("另存为"), folder.filePath(name));
    if (!download)
        return;
    if (chosen.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(chosen);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    noticeDownloadFailure(*download);
    download->accept();
}
} // namespace

void askWhereToSaveDownloads(QWebEngineProfile& profile) {
    auto* limit = new AutomaticDownloadLimit(&profile);
    QObject::connect(
        &profile, &QWebEngineProfile::downloadRequested, limit,
        [limit](QWebEngineDownloadRequest* request) { askWhereToSave(request, *limit); });
}
