#include "components/program_log.h"

#include <QUrl>

Q_LOGGING_CATEGORY(lcRouting, "pelorin.routing", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTray, "pelorin.tray", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPage, "pelorin.page", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProfile, "pelorin.profile", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotifications, "pelorin.notifications", QtInfoMsg)

QString loggedAddress(const QUrl& address) {
    return address.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                            QUrl::FullyEncoded);
}
