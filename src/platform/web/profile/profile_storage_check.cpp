#include "web/profile/profile_storage_check.h"

#include "components/program_log.h"
#include "web/dialogs/dialog_text.h"
#include "web/dialogs/warning_notice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWebEngineProfile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {
// What a store must take at the least for a session's cookies to be written.
constexpr qint64 probeSize = qint64(64) * 1024;
// Both ends of a folder's path tell where it is.
constexpr qsizetype shownPathLength = 200;

// The error that keeps the folder from being written, 0 when none does.
int whyNotWritable(const QString& folder) {
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(folder).toStdString());
    std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path))
        return error ? error.value() : ENOTDIR;
    std::string probe = (path / "write-probe-XXXXXX").string();
    const int file = ::mkstemp(probe.data());
    if (file < 0)
        return errno;
    const std::string zeros(probeSize, '\0');
    int problem = 0;
    if (::write(file, zeros.data(), zeros.size()) != static_cast<ssize_t>(zeros.size()) ||
        ::fsync(file) != 0)
        problem = errno ? errno : ENOSPC;
    ::close(file);
    ::unlink(probe.c_str());
    return problem;
}

// The reason in words a user acts on: free space, fix the owner, or move a file away.
QString reasonInChinese(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间已满");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入该文件夹的权限");
    case EROFS:
        return QStringLiteral("该文件夹所在的文件系统是只读的");
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("路径上有一个同名的文件，无法建立文件夹");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

void tellOffTheRecord(const QString& folder, int error) {
    // The program runs all the same: nothing waits for an answer.
    showWarningNotice(
        QStringLiteral("无法保存浏览数据"),
        QStringLiteral("浏览数据无法保存在“%1”：%2。\n\n这次的登录和 Cookie 在退出后不会保留，"
                       "下次启动时需要重新登录。")
            .arg(elidedInTheMiddle(QDir::toNativeSeparators(folder), shownPathLength),
                 reasonInChinese(error)));
}
} // namespace

std::unique_ptr<QWebEngineProfile> storedProfileOrOffTheRecord(const QString& name) {
    auto stored = std::make_unique<QWebEngineProfile>(name);
    const QString folder = stored->persistentStoragePath();
    const int error = whyNotWritable(folder);
    if (error == 0) {
        qCDebug(lcProfile).noquote() << "stored in" << folder;
        return stored;
    }
    qCDebug(lcProfile).noquote() << "off the record:" << folder << "cannot be written";
    std::fprintf(stderr,
                 "%s: cannot store the browser profile in %s (%s): sign-ins will not be kept\n",
                 qPrintable(QCoreApplication::applicationName().toLower()), qPrintable(folder),
                 std::strerror(error));
    // Once the program's own windows can come up: the profile is made before any.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [folder, error] { tellOffTheRecord(folder, error); });
    stored.reset();
    return std::make_unique<QWebEngineProfile>();
}
