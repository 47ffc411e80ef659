#include "components/t_application.h"

#include "components/application_accessible.h"
#include "components/form_window.h"
#include "components/qt_translations.h"
#include "components/t_custom_form.h"
#include "version.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <exception>

TApplication* Application = nullptr;

namespace {
// A quit asked of Qt from outside the program (the session manager's "die", Qt 6.4) would first
// close every window, which the main form refuses; it becomes the end of the session instead.
class QuitRequestFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() ||
            !Application)
            return false;
        Application->endSession();
        return true;
    }
};

// A dialog or menu on show runs an event loop of its own, often for an object on the stack of a
// frame that an end from inside that loop never returns to (QFileDialog::getSaveFileName, a
// print dialog): deleted with its owner, it would be freed as if it were on the heap.
void detachOpenDialogs() {
    if (!QCoreApplication::instance())
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const bool ownLoop = qobject_cast<QDialog*>(window) || qobject_cast<QMenu*>(window);
        if (ownLoop && window->parentWidget() && window->isVisible())
            window->setParent(nullptr, window->windowFlags());
    }
}
} // namespace

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr), m_argc(argc), m_argv(argv) {
    Application = this;
}

TApplication::~TApplication() {
    shutDown();
    if (Application == this)
        Application = nullptr;
}

void TApplication::shutDown() {
    detachOpenDialogs();
    DestroyComponents();
    auto releases = std::move(m_releasesAfterForms);
    m_releasesAfterForms.clear();
    for (auto release = releases.rbegin(); release != releases.rend(); ++release)
        (*release)();
    m_quitRequestFilter.reset();
    m_qtApplication.reset();
}

void TApplication::Initialize() {
    if (m_qtApplication)
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    installApplicationAccessible();
    m_qtApplication = std::make_unique<QApplication>(m_argc, m_argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(PelorinVersion));
    // The desktop's notification services find the program's name and icon by its entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(PelorinDesktopEntry));
    installQtTranslations(*m_qtApplication);
    // Chinese in menus and dialogs in Simplified Chinese forms whatever the locale, not the
    // Japanese ones fontconfig 2.14 picks for the shared characters under LANG=C.
    QFont font = QApplication::font();
    font.setFamilies({font.family(), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
    // Closing the window only hides it; the program ends through Terminate alone.
    QApplication::setQuitOnLastWindowClosed(false);
    m_quitRequestFilter = std::make_unique<QuitRequestFilter>();
    m_qtApplication->installEventFilter(m_quitRequestFilter.get());
}

void TApplication::nameApplication() {
    if (!Title.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(Title));
}

void TApplication::releaseAfterForms(std::function<void()> release) {
    m_releasesAfterForms.push_back(std::move(release));
}

void TApplication::adoptForm(TCustomForm& form) {
    form.HandleNeeded();
    if (!m_mainForm)
        m_mainForm = &form;
}

void TApplication::formDestroyed(const TCustomForm& form) {
    if (m_mainForm == &form)
        m_mainForm = nullptr;
}

int TApplication::Run() {
    if (m_terminated)
        return 0;
    if (m_mainForm && ShowMainForm)
        m_mainForm->Show();
    return QCoreApplication::exec();
}

void TApplication::Terminate() {
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::endSession() {
    if (m_terminated)
        return;
    if (OnSessionEnd)
        runHandler(OnSessionEnd);
    if (!m_terminated)
        Terminate();
}

namespace {
void reportError(const std::string& message) noexcept {
    if (!Application)
        return;
    try {
        Application->HandleException(message);
    } catch (...) {
        // The error box itself failed; there is nowhere left to report to.
    }
}
} // namespace

bool TApplication::runHandler(const std::function<void()>& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        reportError(error.what());
    } catch (...) {
        reportError("未知错误");
    }
    return false;
}

void TApplication::HandleException(const std::string& message) {
    if (OnException) {
        OnException(message);
        return;
    }
    QWidget* owner = m_mainForm && m_mainForm->Visible() ? &m_mainForm->window() : nullptr;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title),
                    QString::fromStdString(message), QMessageBox::Ok, owner);
    box.exec();
}
