#pragma once

#include <QString>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

// Google's sign-in refuses embedded engines ("this browser or app may not be secure"), told
// mainly from the user agent. Requests to the sign-in hosts go out as a current Firefox, and
// their documents' navigator says the same, so that no check on that host sees two browsers.
class SignInUserAgent : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // The Firefox is made from the profile's user agent as it is now.
    SignInUserAgent(QWebEngineProfile& profile, QObject* parent);

    void setHosts(const QStringList& hosts);
    const QString& userAgent() const { return m_userAgent; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QWebEngineProfile& m_profile;
    QString m_engineUserAgent;
    QString m_userAgent;
    QStringList m_hosts;
};
