#include "web/dialogs/site_name.h"

#include <QUrl>

QString siteName(const QUrl& address) {
    const QString host = address.host();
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
