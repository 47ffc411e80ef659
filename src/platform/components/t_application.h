#pragma once

#include "components/t_component.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QApplication;
class QObject;
class TCustomForm;

// The application object: owns the Qt application and the forms, runs the message loop, and is
// the one place where an error thrown by an event handler is caught and shown.
class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    std::string_view ClassName() const override { return "TApplication"; }

    // Starts the toolkit and the web engine; nothing may create a window before this.
    void Initialize();

    std::string Title;

    // Replaces the error box, as a test or an embedding program may want.
    std::function<void(const std::string& message)> OnException;

    // Creates a form owned by the application, with its native window, from what the form's
    // constructor takes after its owner; the first one created becomes the main form.
    // The title names the application to the desktop before the first form makes a window.
    template <class Form, class... Arguments>
    void CreateForm(Form*& reference, Arguments&&... arguments) {
        nameApplication();
        reference = new Form(this, std::forward<Arguments>(arguments)...);
        adoptForm(*reference);
    }

    // Names the application by its title, as what goes by the application's name (its
    // windows, the browsers' storage) is to be known.
    void nameApplication();

    TCustomForm* MainForm() const { return m_mainForm; }
    // A form going away stops being the main form.
    void formDestroyed(const TCustomForm& form);

    // Runs release once the forms are gone, before the toolkit is: for what the forms' parts
    // share (the browsers' profile). The last one registered runs first.
    void releaseAfterForms(std::function<void()> release);

    // Whether Run shows the main form; a program that starts in the tray leaves it hidden.
    bool ShowMainForm = true;

    // Shows the main form and processes events until Terminate; returns the exit code.
    int Run();
    void Terminate();
    // Destroys the forms, the shared parts and the toolkit, as the destructor does, for a
    // process that cannot return from Run any more; the object is only destroyed after that.
    void shutDown();

    // The desktop session is ending or the process was told to stop: the program ends as its
    // own exit does (OnSessionEnd), and ends even if that handler fails or refuses.
    void endSession();
    std::function<void()> OnSessionEnd;

    // Runs one call from the platform into the program's handlers. What it throws is shown in
    // the error box and goes no further; returns whether the call completed.
    static bool runHandler(const std::function<void()>& call) noexcept;
    void HandleException(const std::string& message);

private:
    void adoptForm(TCustomForm& form);

    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_qtApplication;
    std::unique_ptr<QObject> m_quitRequestFilter;
    TCustomForm* m_mainForm = nullptr;
    std::vector<std::function<void()>> m_releasesAfterForms;
    bool m_terminated = false;
};

// The one application object of the process, as the handlers reach it.
extern TApplication* Application;
