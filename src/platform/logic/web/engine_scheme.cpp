#include "web/engine_scheme.h"

#include <QSet>
#include <QString>

bool isEngineScheme(const QString& scheme) {
    // Chromium 102 no longer shows ftp itself: it counts as another program's.
    static const QSet<QString> engineSchemes = {
        QStringLiteral("http"),         QStringLiteral("https"),       QStringLiteral("about"),
        QStringLiteral("data"),         QStringLiteral("blob"),        QStringLiteral("file"),
        QStringLiteral("filesystem"),   QStringLiteral("javascript"),  QStringLiteral("ws"),
        QStringLiteral("wss"),          QStringLiteral("view-source"), QStringLiteral("chrome"),
        QStringLiteral("chrome-error"), QStringLiteral("qrc")};
    return engineSchemes.contains(scheme.toLower());
}
