#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QUrl;

// How a dialog names the site an address belongs to, as Chromium does in its own: the host,
// with the port when it is not the scheme's own. The host is in Unicode only where it reads as
// what it is (see shownHost), ownHosts being the program's own hosts.
QString siteName(const QUrl& address, const QStringList& ownHosts);

// The host names of "host" or "host:port" entries, as QUrl spells them (lower case, no port).
QStringList hostNames(const std::vector<std::string>& hosts);
