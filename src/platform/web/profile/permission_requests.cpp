#include "web/profile/permission_requests.h"

#include "web/profile/web_context.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace {
QUrl serviceOrigin(const QString& host) {
    return QUrl(QStringLiteral("https://") + host);
}

#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Qt WebEngine 6.8 asks through QWebEnginePermission, and its page-level calls are deprecated.
void grantNotificationsAhead(QWebEnginePage& page, const WebContext& context) {
    for (const QString& host : context.notificationHosts())
        page.profile()
            ->queryPermission(serviceOrigin(host),
                              QWebEnginePermission::PermissionType::Notifications)
            .grant();
}

void answerAsked(QWebEnginePage& page, const WebContext& context) {
    QObject::connect(&page, &QWebEnginePage::permissionRequested, &page,
                     [&context](QWebEnginePermission permission) {
                         const bool granted =
                             permission.permissionType() ==
                                 QWebEnginePermission::PermissionType::Notifications &&
                             context.mayShowNotifications(permission.origin());
                         if (granted)
                             permission.grant();
                         else
                             permission.deny();
                     });
}
#else
void grantNotificationsAhead(QWebEnginePage& page, const WebContext& context) {
    for (const QString& host : context.notificationHosts())
        page.setFeaturePermission(serviceOrigin(host), QWebEnginePage::Notifications,
                                  QWebEnginePage::PermissionGrantedByUser);
}

void answerAsked(QWebEnginePage& page, const WebContext& context) {
    QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, &page,
                     [&page, &context](const QUrl& origin, QWebEnginePage::Feature feature) {
                         const bool granted = feature == QWebEnginePage::Notifications &&
                                              context.mayShowNotifications(origin);
                         page.setFeaturePermission(origin, feature,
                                                   granted
                                                       ? QWebEnginePage::PermissionGrantedByUser
                                                       : QWebEnginePage::PermissionDeniedByUser);
                     });
}
#endif
} // namespace

void keepPermissionsForTheRun([[maybe_unused]] QWebEngineProfile& profile) {
#if QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From 6.8 a profile on disk would keep every answer for good, as Qt 6.4 never did; the
    // program gives the same answers at every start anyway.
    profile.setPersistentPermissionsPolicy(
        QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
#endif
}

void answerPermissionRequests(QWebEnginePage& page, const WebContext& context) {
    // The engine keeps a grant for the run only: every run grants it again, so that a page finds
    // it granted before it asks.
    grantNotificationsAhead(page, context);
    answerAsked(page, context);
    QObject::connect(&page, &QWebEnginePage::fullScreenRequested, &page,
                     [](QWebEngineFullScreenRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::registerProtocolHandlerRequested, &page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QObject::connect(&page, &QWebEnginePage::fileSystemAccessRequested, &page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}
