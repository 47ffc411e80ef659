#pragma once

#include <QStringList>
#include <QWebEnginePage>

class QWidget;

// The files a page's file input (or folder upload) gets, chosen in a dialog over parent that
// opens where the program's file dialogs open (fileDialogFolder), with the page's accepted
// types offered as a filter beside all files. Empty when the user cancels.
QStringList chooseFilesForPage(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                               const QStringList& oldFiles, const QStringList& acceptedMimeTypes);
