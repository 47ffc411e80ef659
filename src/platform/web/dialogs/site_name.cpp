#include "web/dialogs/site_name.h"

#include "web/shown_host.h"

#include <QUrl>

QString siteName(const QUrl& address, const QStringList& ownHosts) {
    const QString host = shownHost(address.host(), ownHosts);
    if (host.isEmpty() || address.port() == -1)
        return host;
    return QStringLiteral("%1:%2").arg(host).arg(address.port());
}

QStringList hostNames(const std::vector<std::string>& hosts) {
    QStringList names;
    for (const std::string& host : hosts)
        names << QUrl(QString::fromStdString("http://" + host)).host();
    return names;
}
