#include "components/window_recall.h"

#include <QObject>
#include <QPointer>

namespace {
struct InstalledRecall {
    QPointer<QObject> owner;
    std::function<void()> recall;
    QPointer<QObject> noticeOwner;
    WaitingNotice notice;
};

InstalledRecall& installed() {
    static InstalledRecall recall;
    return recall;
}
} // namespace

void installWindowRecall(QObject& owner, std::function<void()> recall) {
    installed().owner = &owner;
    installed().recall = std::move(recall);
}

void recallWindow() {
    const InstalledRecall& current = installed();
    if (current.owner && current.recall)
        current.recall();
}

void installWaitingNotice(QObject& owner, WaitingNotice notice) {
    installed().noticeOwner = &owner;
    installed().notice = std::move(notice);
}

void noticeWaiting(const QString& title, const QString& text, std::function<void()> show) {
    const InstalledRecall& current = installed();
    if (current.noticeOwner && current.notice)
        current.notice(title, text, std::move(show));
}
