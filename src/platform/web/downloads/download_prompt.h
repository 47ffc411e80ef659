#pragma once

class QWebEngineProfile;

// A download a page starts (a mail attachment) asks where to save it with the desktop's file
// dialog, offering a plain name in the user's download folder; nothing is saved without
// asking, a cancelled dialog saves nothing, a download that fails says so, and a page that
// starts many downloads is asked about one (see AutomaticDownloadLimit).
void askWhereToSaveDownloads(QWebEngineProfile& profile);
