#include "web/dialogs/file_dialog_folder.h"

#include <QDir>
#include <QStandardPaths>

QString fileDialogFolder() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir().mkpath(downloads))
        return downloads;
    return QDir::homePath();
}
