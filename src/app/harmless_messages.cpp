#include "harmless_messages.h"

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <array>

namespace {
// With QT_XCB_GL_INTEGRATION=none (the program's software drawing, program_environment.cpp,
// or the user's own) every try of Qt's at OpenGL fails, and from Qt 6.8 its widgets also try
// Vulkan before they draw in software as asked.
constexpr std::array WithoutOpenGl = {
    "QXcbIntegration: Cannot create platform OpenGL context",
    "QXcbIntegration: Cannot create platform offscreen surface",
    "QRhiGles2: Failed to create",
    "Failed to create RHI for backend",
    "Failed to create Vulkan instance",
    "Failed to create platform Vulkan instance",
    "No suitable graphics backend found", // the engine's own, and from 6.8:
    "Unable to detect GPU vendor.",
    "GPUInfo not initialized on GpuInfoUpdate", // 6.11
};
// The engine's note of QTWEBENGINE_DISABLE_SANDBOX, which the user set, or the program set
// and said so in its own words.
constexpr std::array Always = {
    "Sandboxing disabled by user.",
};

QtMessageHandler previousHandler = nullptr;
bool openGlIsOff = false;

template <std::size_t N>
bool startsWithAny(const QString& message, const std::array<const char*, N>& starts) {
    for (const char* start : starts) {
        if (message.startsWith(QLatin1String(start)))
            return true;
    }
    return false;
}

void passOnUnlessHarmless(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    const bool harmless =
        startsWithAny(message, Always) || (openGlIsOff && startsWithAny(message, WithoutOpenGl));
    if (type == QtFatalMsg || !harmless)
        previousHandler(type, context, message);
}
} // namespace

void keepHarmlessMessagesOff() {
    openGlIsOff = qgetenv("QT_XCB_GL_INTEGRATION") == "none";
    // The engine's dump of its graphics set-up, at every start where GL is off.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    previousHandler = qInstallMessageHandler(passOnUnlessHarmless);
}
