#include "startup.h"

#include "components/t_application.h"
#include "display_loss.h"
#include "form1.h"
#include "program_environment.h"
#include "program_name.h"
#include "termination_signals.h"

int runApplication(int argc, char** argv) {
    prepareProgramEnvironment();
    // Qt is given only the program name: no command line is read.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    (void)argc;
    TApplication application(qtArgc, qtArgv);
    Application->Initialize();
    // A request to stop that came while the program started is taken from here on, and ends it
    // once the message loop runs.
    const TerminationSignals stopRequests([] { Application->EndSession(); });
    // A lost display ends the program as a request to stop does, storage written.
    const DisplayLoss displayLoss([&application] {
        application.EndSession();
        application.ShutDown();
    });
    Application->Title = ProgramName;
    Application->CreateForm(Form1);
    // The end of the session and a request to stop end the program as its "退出" does.
    Application->OnSessionEnd = [] { Form1->N4Click(Form1); };
    return Application->Run();
}
