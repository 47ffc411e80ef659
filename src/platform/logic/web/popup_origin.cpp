#include "web/popup_origin.h"

#include "web/shown_host.h"

#include <QStringList>

namespace {
const QStringList wrappingSchemes = {QStringLiteral("blob"), QStringLiteral("filesystem"),
                                     QStringLiteral("view-source")};
} // namespace

QUrl originOf(const QUrl& address) {
    if (!address.isValid())
        return {};
    if (wrappingSchemes.contains(address.scheme()))
        return originOf(QUrl(address.path(QUrl::FullyEncoded), QUrl::StrictMode));
    if (address.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(address.scheme());
    origin.setHost(address.host());
    origin.setPort(address.port());
    return origin;
}

QString originText(const QUrl& origin, const QStringList& ownHosts) {
    if (origin.isEmpty())
        return {};
    const QString shown = shownHost(origin.host(), ownHosts);
    // QUrl would decode the host again.
    if (shown != origin.host())
        return origin.scheme() + QStringLiteral("://") + shown +
               (origin.port() == -1 ? QString() : u':' + QString::number(origin.port()));
    return origin.toDisplayString();
}
