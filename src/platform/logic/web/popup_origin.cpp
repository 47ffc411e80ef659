#include "web/popup_origin.h"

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

QString originText(const QUrl& origin) {
    return origin.isEmpty() ? QString() : origin.toDisplayString();
}
