#pragma once

#include <QSize>
#include <QStringList>

class QRect;
class QUrl;

// Whether a new window that routing left alone opens in a window of the program's own, on the
// same profile, so that it has the user's session and keeps its opener: only on a click, and
// then for a popup (the page asked for window features) or for a page on one of the session
// hosts, whatever its scheme. Another program's scheme never opens here; an empty address is
// a popup the page fills itself.
bool opensInPopup(const QUrl& url, bool userInitiated, bool asksForWindowFeatures,
                  const QStringList& sessionHosts);

// The size such a window opens at: the one the page asked for when it is sane and fits the
// available area, else DefaultPopupSize.
inline constexpr QSize DefaultPopupSize{800, 600};
QSize popupSize(const QRect& requested, const QRect& available);
