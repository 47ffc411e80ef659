#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The origin an address's page belongs to (scheme, host and port), as a popup's origin line
// names it. Addresses that wrap another (blob:, filesystem:, view-source:) belong to the
// inner one's origin, as Chromium counts a blob as its creator's. Addresses with no origin
// of their own (about:, data:, javascript:, an opaque one, none at all) give an empty URL:
// their page belongs to whoever made it.
QUrl originOf(const QUrl& address);

// How the origin line spells an origin: "https://host", with the port when it is not the
// scheme's own; empty for no origin. The host is in Unicode only where it reads as what it is
// (see shownHost), ownHosts being the program's own hosts.
QString originText(const QUrl& origin, const QStringList& ownHosts);
