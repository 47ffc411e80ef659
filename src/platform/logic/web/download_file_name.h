#pragma once

#include <QtGlobal>
#include <climits>

class QDir;
class QString;
class QUrl;

// The name a download is offered under in the download folder. The page names the file (its
// Content-Disposition or <a download>), and the engine (Qt WebEngine 6.4) passes that name on
// as it came, "../.bashrc" and "/etc/cron.d/x" too. What is left is a plain name: its last
// part after '/' or '\', without control or text-direction characters (a reversed "txt.exe"),
// without leading dots and spaces, and at most longestDownloadFileName bytes in UTF-8 with its
// extension kept. Nothing left of it: the address's file name, cleaned the same way; then
// "download".
QString safeDownloadFileName(const QString& pageName, const QUrl& address);

// The name a page printed to a PDF is offered under, as Chromium offers it: the page's title
// with '/' and '\' as '_', cleaned as a download's name, and ".pdf"; no title left, the host;
// then "page".
QString printFileName(const QString& pageTitle, const QUrl& address);

// Qt WebEngine 6.4 writes a download under its name with ".download" added until it is done;
// a name with no room left for that within NAME_MAX fails at once.
constexpr qsizetype longestDownloadFileName = NAME_MAX - qsizetype(sizeof(".download") - 1);

// name if nothing of that name is in folder, else the first free "name (1).ext", "(2)", ….
QString unusedFileName(const QDir& folder, const QString& name);
