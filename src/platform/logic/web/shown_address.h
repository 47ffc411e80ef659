#pragma once

#include <QStringList>

class QString;
class QUrl;

// An address as a question shows it to the user: decoded where that reads plainly, with every
// character that reorders or hides text (text-direction controls, zero-width and other format
// characters, controls, spaces and separators, fillers that draw nothing) left percent-encoded,
// as Chromium's address bar and dialogs keep them, so that what is shown is what opens. An
// address whose host is not to be shown in Unicode (see shownHost, ownHosts being the
// program's own hosts) is shown with every character beyond ASCII encoded, its host in its
// xn-- form.
QString shownAddress(const QUrl& address, const QStringList& ownHosts);
