#include "web/open_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace {
constexpr auto PollInterval = std::chrono::milliseconds(5);
} // namespace

QStringList filesOpenUnder(const QString& folder, const QStringList& skipped) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QString inside = root + QLatin1Char('/');
    const auto inSkipped = [&](const QString& target) {
        const QString below = target.mid(inside.size());
        return std::any_of(skipped.begin(), skipped.end(), [&](const QString& name) {
            return below.startsWith(name + QLatin1Char('/'));
        });
    };
    QStringList open;
    QDirIterator descriptors(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
    while (descriptors.hasNext()) {
        const QString target = QFileInfo(descriptors.next()).symLinkTarget();
        if (target == root || (target.startsWith(inside) && !inSkipped(target)))
            open << target;
    }
    return open;
}

bool waitUntilNoFileOpenUnder(const QString& folder, std::chrono::milliseconds limit,
                              const QStringList& skipped) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!filesOpenUnder(folder, skipped).isEmpty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(static_cast<unsigned long>(PollInterval.count()));
    }
    return true;
}
