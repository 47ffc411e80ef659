#include "web/user_agent_strings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

namespace {
// Firefox ESR as Debian 12 ships it; Google's sign-in takes the supported Firefox releases.
constexpr int FirefoxVersion = 153;

// The "(X11; Linux x86_64)" of "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/...".
QString systemPart(const QString& engineUserAgent) {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    const QRegularExpressionMatch match = inParentheses.match(engineUserAgent);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("X11; Linux x86_64");
}

QString jsString(const QString& text) {
    // A JSON array of one string is valid script; take the string's literal out of it.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

namespace UserAgentStrings {
QString withoutEngineToken(const QString& engineUserAgent) {
    static const QRegularExpression token(QStringLiteral("QtWebEngine/\\S*\\s*"));
    return QString(engineUserAgent).remove(token);
}

QString firefox(const QString& engineUserAgent) {
    const QString version = QString::number(FirefoxVersion) + QStringLiteral(".0");
    return QStringLiteral("Mozilla/5.0 (%1; rv:%2) Gecko/20100101 Firefox/%2")
        .arg(systemPart(engineUserAgent), version);
}

QString navigatorAsFirefoxScript(const QString& engineUserAgent, const QStringList& hosts) {
    const QString system = systemPart(engineUserAgent);
    // Firefox says "Linux x86_64" for its platform and only the window system in appVersion.
    const QString platform = system.section(QLatin1Char(';'), -1).trimmed();
    const QString appVersion =
        QStringLiteral("5.0 (%1)").arg(system.section(QLatin1Char(';'), 0, 0).trimmed());
    QStringList hostLiterals;
    for (const QString& host : hosts)
        hostLiterals << jsString(host.toLower());
    return QStringLiteral("(function () {\n"
                          "  if (![%1].includes(location.hostname)) return;\n"
                          "  const values = {userAgent: %2, appVersion: %3, platform: %4,\n"
                          "                  vendor: '', productSub: '20100101'};\n"
                          "  for (const name of Object.keys(values))\n"
                          "    Object.defineProperty(Navigator.prototype, name,\n"
                          "      {get: () => values[name], configurable: true});\n"
                          "  delete Navigator.prototype.userAgentData;\n"
                          "})();\n")
        .arg(hostLiterals.join(QLatin1Char(',')), jsString(firefox(engineUserAgent)),
             jsString(appVersion), jsString(platform));
}
} // namespace UserAgentStrings
