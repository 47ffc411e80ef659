#include "startup.h"

#include "components/form_window.h"
#include "components/t_application.h"
#include "display_loss.h"
#include "engine_loss_notice.h"
#include "exit_deadline.h"
#include "form1.h"
#include "harmless_messages.h"
#include "program_environment.h"
#include "program_name.h"
#include "program_restart.h"
#include "restart_state_record.h"
#include "termination_signals.h"
#include "user_services.h"
#include "watched_run.h"
#include "web/profile/renderer_launches.h"
#include "web/profile/web_context.h"

#include <chrono>
#include <cstdio>

namespace {
// A copy that started afresh because the engine could no longer start renderers, and meets
// that again this soon, ends instead of starting afresh in a loop.
constexpr auto RestartsAtLeastApart = std::chrono::minutes(1);
// The end of a run, from its message loop's return: the pages and the profile go in well under
// a second; past the first limit the engine waits on a helper that will not answer. The second
// leaves room for the profile's writing after that (up to 5 s on a slow disk).
constexpr auto HelpersAnswerWithin = std::chrono::seconds(3);
constexpr auto EndWithin = std::chrono::seconds(10);

QWidget* shownWindow() {
    return Form1->Visible() ? &Form1->window() : nullptr;
}
} // namespace

int runApplication(int argc, char** argv, WatchedRun* watch) {
    const ProgramRestart restart(argc, argv);
    const auto started = std::chrono::steady_clock::now();
    prepareProgramEnvironment();
    keepHarmlessMessagesOff();
    std::optional<RestartState> startAfreshWith;
    bool engineLost = false;
    int exitCode = 0;
    {
        // Qt is given only the program name: no command line is read.
        int qtArgc = 1;
        char* qtArgv[] = {argv[0], nullptr};
        TApplication application(qtArgc, qtArgv);
        Application->Initialize();
        // A request to stop that came while the program started is taken from here on, and
        // ends it once the message loop runs.
        const TerminationSignals stopRequests([] { Application->endSession(); });
        // A lost display ends the program as a request to stop does, storage written.
        const DisplayLoss displayLoss([&application] {
            application.endSession();
            application.shutDown();
        });
        Application->Title = ProgramName;
        // The services' table is made before the window, whose every part is made from it.
        Application->nameApplication();
        const UserServicesFile userServices = useUserServices();
        WebContext& web = WebContext::madeFor(application, TForm1::webHosts());
        Application->CreateForm(Form1, web);
        // The end of the session and a request to stop end the program as its "退出" does, but
        // ask nothing: nobody may be there to answer.
        Application->OnSessionEnd = [] { Form1->endProgram(); };
        if (const std::optional<RestartState>& resumed = restart.resumed()) {
            Application->ShowMainForm = !resumed->hidden;
            Form1->ResumeService(resumed->service, !resumed->hidden);
            if (resumed->afterFault)
                EngineLossNotice::tellOfFaultRestart(shownWindow());
            else
                EngineLossNotice::tellOfRestart(shownWindow());
        } else {
            // Said at the first start only, not again by a copy started afresh.
            tellOfIgnoredSettings(userServices, Form1->window());
        }
        if (watch)
            new RestartStateRecord(*watch, *Form1); // goes with the form's window
        // Every page not yet drawn would stay blank for good: the program starts afresh, the
        // profile's storage written as at its own exit.
        const auto whenRenderersCannotStart = [&] {
            if (restart.resumed() &&
                std::chrono::steady_clock::now() - started < RestartsAtLeastApart) {
                std::fputs("pelorin: the web engine cannot start renderers, even after a "
                           "restart; ending\n",
                           stderr);
                engineLost = true;
                EngineLossNotice::tellOfEnd(shownWindow());
            } else {
                std::fputs("pelorin: the web engine cannot start renderers; starting afresh\n",
                           stderr);
                startAfreshWith = RestartState{Form1->ActiveService(), !Form1->Visible()};
            }
            Application->Terminate();
        };
        const QMetaObject::Connection renderersWatch = QObject::connect(
            &web.rendererLaunches(), &RendererLaunches::unavailable, whenRenderersCannotStart);
        exitCode = Application->Run();
        QObject::disconnect(renderersWatch);
        armExitDeadline(HelpersAnswerWithin, EndWithin,
                        startAfreshWith && watch ? 0 : (engineLost ? 1 : exitCode));
    }
    if (startAfreshWith && watch) {
        // The watching launcher starts the program again, once this run has ended.
        watch->service = startAfreshWith->service;
        watch->hidden = startAfreshWith->hidden;
        watch->restartAsked = true;
        return 0;
    }
    if (startAfreshWith)
        restart.startAfresh(*startAfreshWith);
    return engineLost ? 1 : exitCode;
}

void tellOfRepeatedFault(int, char** argv) {
    prepareProgramEnvironment();
    keepHarmlessMessagesOff();
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    TApplication application(qtArgc, qtArgv);
    Application->Initialize();
    Application->Title = ProgramName;
    // The box is known as the program's, as its other boxes are.
    Application->nameApplication();
    EngineLossNotice::tellOfRepeatedFault();
}
