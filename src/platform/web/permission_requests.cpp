#include "web/permission_requests.h"

#include "web/web_profile.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineRegisterProtocolHandlerRequest>

void answerPermissionRequests(QWebEnginePage& page) {
    // The engine keeps a grant for the run only: every run grants it again, so that a page finds
    // it granted before it asks.
    for (const QString& host : WebProfile::notificationHosts())
        page.setFeaturePermission(QUrl(QStringLiteral("https://") + host),
                                  QWebEnginePage::Notifications,
                                  QWebEnginePage::PermissionGrantedByUser);
    QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, &page,
                     [&page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         const bool granted = feature == QWebEnginePage::Notifications &&
                                              WebProfile::mayShowNotifications(origin);
                         page.setFeaturePermission(origin, feature,
                                                   granted
                                                       ? QWebEnginePage::PermissionGrantedByUser
                                                       : QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(&page, &QWebEnginePage::fullScreenRequested, &page,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::registerProtocolHandlerRequested, &page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::fileSystemAccessRequested, &page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}
