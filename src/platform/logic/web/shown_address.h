#pragma once

class QString;
class QUrl;

// An address as a question shows it to the user: decoded where that reads plainly, with every
// character that reorders or hides text (text-direction controls, zero-width and other format
// characters, controls, spaces and separators, fillers that draw nothing) left percent-encoded,
// as Chromium's address bar and dialogs keep them, so that what is shown is what opens.
QString shownAddress(const QUrl& address);
