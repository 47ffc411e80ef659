#pragma once

#include <QString>
#include <QStringList>

// A host as the program names it to the user, decided as Chromium decides for its address bar:
// each label in Unicode where it reads as what it is, else in its xn-- form. A label stays
// xn-- when ICU's spoof checker finds it mixes scripts beyond one script or the usual
// combinations with Latin (Chinese, Japanese, Korean), holds characters not recommended for
// identifiers, hidden or mixed-number ones, or is written in another script wholly in letters
// that look Latin under a Latin top-level domain. A host that looks like one of ownHosts (the
// program's own, the only well-known ones it can check) but is not one of them is shown
// wholly in its xn-- form. Hosts with no xn-- label come back as given.
QString shownHost(const QString& host, const QStringList& ownHosts);
