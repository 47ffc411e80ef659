#include "web/open_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QThread>

namespace {
constexpr auto PollInterval = std::chrono::milliseconds(5);
} // namespace

QStringList filesOpenUnder(const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return {};
    const QString inside = root + QLatin1Char('/');
    QStringList open;
    QDirIterator descriptors(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
    while (descriptors.hasNext()) {
        const QString target = QFileInfo(descriptors.next()).symLinkTarget();
        if (target == root || target.startsWith(inside))
            open << target;
    }
    return open;
}

bool waitUntilNoFileOpenUnder(const QString& folder, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!filesOpenUnder(folder).isEmpty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(static_cast<unsigned long>(PollInterval.count()));
    }
    return true;
}
