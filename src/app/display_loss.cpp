#include "display_loss.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()> endProgramAfterLoss;
QtMessageHandler previousHandler = nullptr;
bool ending = false;

void watchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtWarningMsg || !DisplayLoss::isLossMessage(message) || !endProgramAfterLoss)
        return;
    // The end itself may dispatch events again and meet the broken connection once more; Qt's
    // own exit(1) would then run static destructors under the engine's threads.
    if (ending) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    ending = true;
    endProgramAfterLoss();
    std::fflush(nullptr);
    std::_Exit(0);
}
} // namespace

DisplayLoss::DisplayLoss(std::function<void()> endProgram) {
    endProgramAfterLoss = std::move(endProgram);
    previousHandler = qInstallMessageHandler(watchMessages);
}

DisplayLoss::~DisplayLoss() {
    qInstallMessageHandler(previousHandler);
    endProgramAfterLoss = nullptr;
}

bool DisplayLoss::isLossMessage(const QString& message) {
    // "The X11 connection broke (error %d). Did the X11 server die?" (qxcbconnection.cpp)
    return message.startsWith(QLatin1String("The X11 connection broke"));
}
