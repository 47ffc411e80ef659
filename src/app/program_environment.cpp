#include "program_environment.h"

#include "engine_switches.h"
#include "machine_graphics.h"

#include <QtGlobal>
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {
// The spell-check dictionaries built with the program: beside the launcher in the build tree,
// under the program's share folder once installed. A folder the user chose is kept.
void pointEngineAtDictionaries() {
    if (getenv("QTWEBENGINE_DICTIONARIES_PATH"))
        return;
    std::error_code error;
    const auto directory = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (const char* relative : {PELORIN_DICTIONARIES_BESIDE, PELORIN_DICTIONARIES_INSTALLED}) {
        const auto candidate = (directory / relative).lexically_normal();
        if (std::filesystem::is_directory(candidate, error)) {
            setenv("QTWEBENGINE_DICTIONARIES_PATH", candidate.c_str(), 1);
            return;
        }
    }
}

// With no session bus, libdbus would autolaunch one through dbus-launch for the first
// connection (Qt's, the engine's), and its bus and daemon would outlive the program. The user's
// bus in XDG_RUNTIME_DIR libdbus finds by itself; without one, "disabled:" names no transport,
// so every connection fails at once and starts nothing.
void keepFromAutolaunchingABus() {
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && *runtime == '/' &&
        std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", error))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
} // namespace

void prepareProgramEnvironment() {
    // Class names, placement and the window tree exist only on X11; on Wayland, XWayland.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The engine's sandbox cannot start as root; for everyone else it stays on.
    if (geteuid() == 0 && !getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
        std::fputs("pelorin: started as root: the web engine runs without its sandbox\n", stderr);
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    applyDrawingChoice(machineGraphics());
    // The pages' content for screen readers: the engine leaves it off on Linux unless this is
    // set (QTBUG-59922), and builds it only while an assistive technology listens.
    const char* accessibility = getenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY");
    if (!accessibility) {
        setenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1", 1);
    } else if (QTWEBENGINECORE_VERSION < QT_VERSION_CHECK(6, 5, 0) &&
               std::strcmp(accessibility, "0") == 0) {
        // A user's 0 means off, as later engines read it; this one looks only whether it is set.
        unsetenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY");
    }
    keepFromAutolaunchingABus();
    pointEngineAtDictionaries();
    applyEngineSwitches();
}
