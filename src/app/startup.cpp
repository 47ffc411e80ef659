#include "startup.h"

#include "engine_switches.h"
#include "form1.h"
#include "program_name.h"
#include "t_application.h"
#include "termination_signals.h"

#include <cstdlib>
#include <unistd.h>

namespace {
void prepareEnvironment() {
    // Class names, placement and the window tree exist only on X11; on Wayland, XWayland.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The engine's sandbox cannot start as root; for everyone else it stays on.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    // Each browser view composites through Qt Quick; with OpenGL every view holds its own GL
    // context and frame buffers and each frame the engine drew is uploaded and read back.
    // Drawn in software, start-up and tab switches are faster and the program smaller
    // (bench/README.md). A user's own choice of backend is kept.
    setenv("QT_QUICK_BACKEND", "software", 0);
    applyEngineSwitches();
}
} // namespace

int runApplication(int argc, char** argv) {
    prepareEnvironment();
    // Qt is given only the program name: no command line is read.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    (void)argc;
    TApplication application(qtArgc, qtArgv);
    Application->Initialize();
    Application->Title = ProgramName;
    Application->CreateForm(Form1);
    // The end of the session and a request to stop end the program as its "退出" does.
    Application->OnSessionEnd = [] { Form1->N4Click(Form1); };
    const TerminationSignals stopRequests([] { Application->EndSession(); });
    return Application->Run();
}
