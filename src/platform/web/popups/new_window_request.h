#pragma once

class QUrl;

// The default course of a new-window request nobody cancelled: an http or https address the
// user asked for opens in the desktop's default browser; a request with no user gesture
// behind it opens nothing, as a popup blocker would, and so does any other scheme.
// Returns whether the address was handed on.
bool openOutside(const QUrl& url, bool userInitiated);
