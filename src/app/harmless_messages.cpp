#include "harmless_messages.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <array>

namespace {
// The first two follow from drawing in software with no OpenGL (program_environment.cpp);
// the last is the engine's note of QTWEBENGINE_DISABLE_SANDBOX, which the user set, or the
// program set and said so in its own words.
constexpr std::array HarmlessStarts = {
    "QXcbIntegration: Cannot create platform OpenGL context", // QT_XCB_GL_INTEGRATION=none
    "No suitable graphics backend found",                     // the engine, with GL off
    "Sandboxing disabled by user.",
};

QtMessageHandler previousHandler = nullptr;

bool isHarmless(const QString& message) {
    for (const char* start : HarmlessStarts) {
        if (message.startsWith(QLatin1String(start)))
            return true;
    }
    return false;
}

void passOnUnlessHarmless(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type != QtFatalMsg && isHarmless(message))
        return;
    previousHandler(type, context, message);
}
} // namespace

void keepHarmlessMessagesOff() {
    // The engine's dump of its graphics set-up, at every start where GL is off.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    previousHandler = qInstallMessageHandler(passOnUnlessHarmless);
}
