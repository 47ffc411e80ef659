#pragma once

#include <QString>
#include <functional>

class QObject;

// How a part that needs the user's eye (a page's dialog) brings the main window back from
// wherever it was put away, without knowing where: the part that puts it away (the tray icon)
// installs the way back, for as long as its owner lives.
void installWindowRecall(QObject& owner, std::function<void()> recall);

// Brings the window back the installed way; nothing while none is installed.
void recallWindow();

// How such a part that may not bring the window back says that it waits on the user: a short
// message where the window was put away, whose click runs show.
using WaitingNotice =
    std::function<void(const QString& title, const QString& text, std::function<void()> show)>;
void installWaitingNotice(QObject& owner, WaitingNotice notice);

// Says it the installed way; nothing while none is installed.
void noticeWaiting(const QString& title, const QString& text, std::function<void()> show);
