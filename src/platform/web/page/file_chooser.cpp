#include "web/page/file_chooser.h"

#include "web/dialogs/file_dialog_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>

namespace {
// "image/png", "image/*" and ".txt" as file name patterns; none for a type unknown here.
QStringList patternsFor(const QStringList& acceptedMimeTypes) {
    QStringList patterns;
    const QMimeDatabase types;
    for (const QString& accepted : acceptedMimeTypes) {
        if (accepted.startsWith(QLatin1Char('.'))) {
            patterns << QLatin1Char('*') + accepted;
        } else if (accepted.endsWith(QLatin1String("/*"))) {
            const QString family = accepted.chopped(1);
            for (const QMimeType& type : types.allMimeTypes()) {
                if (type.name().startsWith(family))
                    patterns << type.globPatterns();
            }
        } else {
            patterns << types.mimeTypeForName(accepted).globPatterns();
        }
    }
    patterns.removeDuplicates();
    return patterns;
}

QString filterFor(const QStringList& acceptedMimeTypes) {
    const QStringList patterns = patternsFor(acceptedMimeTypes);
    const QString all = QStringLiteral("所有文件 (*)");
    if (patterns.isEmpty())
        return all;
    return QStringLiteral("网页接受的文件 (%1);;%2").arg(patterns.join(QLatin1Char(' ')), all);
}
} // namespace

QStringList chooseFilesForPage(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                               const QStringList& oldFiles, const QStringList& acceptedMimeTypes) {
    // The engine's proposal is a name at most; a relative one would be taken from the working
    // folder.
    const QDir folder(fileDialogFolder());
    const QString proposal = oldFiles.value(0);
    const QString start = proposal.isEmpty() ? folder.path() : folder.absoluteFilePath(proposal);
    const QString filter = filterFor(acceptedMimeTypes);
    QString chosen;
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple:
        return QFileDialog::getOpenFileNames(parent, QString(), start, filter);
    case QWebEnginePage::FileSelectUploadFolder:
        chosen =
            QFileDialog::getExistingDirectory(parent, QStringLiteral("选择要上传的文件夹"), start);
        break;
    case QWebEnginePage::FileSelectSave:
        chosen = QFileDialog::getSaveFileName(parent, QString(), start, filter);
        break;
    case QWebEnginePage::FileSelectOpen:
        chosen = QFileDialog::getOpenFileName(parent, QString(), start, filter);
        break;
    }
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}
