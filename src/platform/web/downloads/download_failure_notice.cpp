#include "web/downloads/download_failure_notice.h"

#include "web/dialogs/dialog_text.h"
#include "web/dialogs/warning_notice.h"

#include <QDir>
#include <QWebEngineDownloadRequest>

namespace {
constexpr qsizetype shownNameLength = 200;

QString reason(QWebEngineDownloadRequest::DownloadInterruptReason reason) {
    using Reason = QWebEngineDownloadRequest::DownloadInterruptReason;
    switch (reason) {
    case Reason::FileAccessDenied:
        return QStringLiteral("没有写入此文件夹的权限");
    case Reason::FileNoSpace:
        return QStringLiteral("磁盘空间不足");
    case Reason::FileNameTooLong:
        return QStringLiteral("文件名太长");
    case Reason::FileTooLarge:
        return QStringLiteral("文件太大，此处存不下");
    case Reason::FileVirusInfected:
    case Reason::FileBlocked:
    case Reason::FileSecurityCheckFailed:
        return QStringLiteral("文件被系统拦截");
    case Reason::FileTooShort:
    case Reason::FileHashMismatch:
        return QStringLiteral("收到的文件不完整");
    case Reason::NetworkFailed:
    case Reason::NetworkTimeout:
    case Reason::NetworkDisconnected:
    case Reason::NetworkServerDown:
    case Reason::NetworkInvalidRequest:
        return QStringLiteral("网络出错");
    case Reason::ServerFailed:
    case Reason::ServerBadContent:
    case Reason::ServerUnauthorized:
    case Reason::ServerCertProblem:
    case Reason::ServerForbidden:
    case Reason::ServerUnreachable:
        return QStringLiteral("服务器没有提供此文件");
    default:
        return QStringLiteral("无法写入文件");
    }
}

void show(const QWebEngineDownloadRequest& download) {
    showWarningNotice(
        QStringLiteral("下载失败"),
        QStringLiteral("“%1”没有保存：%2。\n\n保存位置：%3")
            .arg(elidedInTheMiddle(download.downloadFileName(), shownNameLength),
                 reason(download.interruptReason()),
                 elidedInTheMiddle(QDir::toNativeSeparators(download.downloadDirectory()),
                                   shownNameLength)));
}
} // namespace

void noticeDownloadFailure(QWebEngineDownloadRequest& download) {
    QObject::connect(&download, &QWebEngineDownloadRequest::stateChanged, &download,
                     [&download](QWebEngineDownloadRequest::DownloadState state) {
                         if (state == QWebEngineDownloadRequest::DownloadInterrupted &&
                             download.interruptReason() != QWebEngineDownloadRequest::UserCanceled)
                             show(download);
                     });
}
