#include "web/profile/profile_storage_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <QWebEngineProfile>
#include <cstdio>

namespace {
// What a store must take at the least for a session's cookies to be written.
constexpr qint64 probeSize = 64 * 1024;

QString whyNotWritable(const QString& folder) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder cannot be made");
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-probe-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    if (probe.write(QByteArray(probeSize, '\0')) != probeSize || !probe.flush())
        return probe.errorString();
    return {};
}
} // namespace

std::unique_ptr<QWebEngineProfile> storedProfileOrOffTheRecord(const QString& name) {
    auto stored = std::make_unique<QWebEngineProfile>(name);
    const QString folder = stored->persistentStoragePath();
    const QString why = whyNotWritable(folder);
    if (why.isEmpty())
        return stored;
    std::fprintf(stderr,
                 "%s: cannot store the browser profile in %s (%s): sign-ins will not be kept\n",
                 qPrintable(QCoreApplication::applicationName().toLower()), qPrintable(folder),
                 qPrintable(why));
    stored.reset();
    return std::make_unique<QWebEngineProfile>();
}
