#include "components/t_form.h"

#include "components/form_window.h"
#include "components/program_icon.h"
#include "components/system_colors.h"
#include "components/t_application.h"
#include "x11/x11_window_class.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner), m_window(std::make_unique<FormWindow>()) {
    m_window->setCentralWidget(new QWidget);
    m_window->onCloseRequested = [this] { return closeQuery(); };
    m_window->onNativeWindowChanged = [this] { applyWindowClass(); };
}

TForm::~TForm() {
    if (Application)
        Application->formDestroyed(*this);
    DestroyComponents();
}

QWidget* TForm::widget() const {
    return m_window->centralWidget();
}

std::optional<PublishedMethod> TForm::MethodAddress(const std::string&) {
    return std::nullopt;
}

void TForm::bindField(const std::string&, TComponent&) {}

void TForm::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        m_caption = propertyAs<std::string>(value, name);
        m_window->setWindowTitle(QString::fromStdString(m_caption));
    } else if (name == "Left") {
        m_bounds.moveLeft(propertyAs<int>(value, name));
    } else if (name == "Top") {
        m_bounds.moveTop(propertyAs<int>(value, name));
    } else if (name == "Width") {
        m_bounds.setWidth(propertyAs<int>(value, name));
    } else if (name == "Height") {
        m_bounds.setHeight(propertyAs<int>(value, name));
    } else if (name == "Position") {
        const auto& position = propertyAs<std::string>(value, name);
        if (position == "poDesktopCenter")
            m_position = TPosition::poDesktopCenter;
        else if (position == "poDesigned")
            m_position = TPosition::poDesigned;
        else
            throw EDefinitionError("unknown Position " + position);
    } else if (name == "WindowState") {
        const auto& state = propertyAs<std::string>(value, name);
        if (state == "wsMaximized")
            m_windowState = TWindowState::wsMaximized;
        else if (state == "wsNormal")
            m_windowState = TWindowState::wsNormal;
        else
            throw EDefinitionError("unknown WindowState " + state);
    } else if (name == "ClientWidth") {
        m_clientSize.setWidth(propertyAs<int>(value, name));
    } else if (name == "ClientHeight") {
        m_clientSize.setHeight(propertyAs<int>(value, name));
    } else if (name == "Color") {
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window,
                         SystemColors::byName(propertyAs<std::string>(value, name)));
        m_window->setPalette(palette);
    } else if (name.starts_with("Font.")) {
        if (!m_font.set(name.substr(5), value))
            throw EDefinitionError("unknown font setting " + name);
        m_window->setFont(m_font.font());
    } else if (name == "Icon") {
        m_window->setWindowIcon(
            programIconWith(namedPicture(propertyAs<std::string>(value, name))));
    } else if (name == "PixelsPerInch" || name == "TextHeight") {
        // Qt scales by the screen itself.
        propertyAs<int>(value, name);
    } else {
        TWinControl::setProperty(name, value);
    }
}

void TForm::bindEvent(const std::string& eventName, const PublishedMethod& handler) {
    if (eventName == "OnCloseQuery")
        OnCloseQuery = eventHandler<TCloseQueryEvent>(handler, eventName);
    else
        TWinControl::bindEvent(eventName, handler);
}

void TForm::CreateParams(TCreateParams& params) {
    params.Caption = m_caption;
    params.X = m_bounds.x();
    params.Y = m_bounds.y();
    params.Width = m_bounds.width();
    params.Height = m_bounds.height();
    setWinClassName(params, ClassName());
}

void TForm::HandleNeeded() {
    if (m_handleAllocated)
        return;
    TCreateParams params;
    CreateParams(params);
    m_windowClassName = winClassName(params);
    m_window->setWindowTitle(QString::fromStdString(params.Caption));
    // The window manager draws the frame, so the designed client area is what is asked for;
    // the bounds give the frame's place.
    const QSize client = m_clientSize.isValid() ? m_clientSize : QSize(params.Width, params.Height);
    m_window->resize(client);
    m_window->move(params.X, params.Y);
    m_window->winId();
    m_handleAllocated = true;
    applyWindowClass();
}

// The class comes from the form's creation parameters, written by the form itself. Qt's xcb
// plugin writes one WM_CLASS for every window of the process (from the application name,
// fixed at its first window) and writes it again on a re-created native window, so the form's
// is written over it at creation and at every re-creation.
void TForm::applyWindowClass() {
    if (!m_handleAllocated || !m_window->internalWinId())
        return;
    const QString instance = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    setX11WindowClass(m_window->internalWinId(), instance.toStdString(), m_windowClassName);
}

// The designed rectangle is centred once, then the window takes its designed state; the
// centred rectangle is what it returns to when un-maximized.
void TForm::placeAtFirstShow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (m_position == TPosition::poDesktopCenter && screen) {
        const QRect desktop = screen->geometry();
        const int left = std::max(0, (desktop.width() - m_bounds.width()) / 2);
        const int top = std::max(0, (desktop.height() - m_bounds.height()) / 2);
        m_window->move(desktop.x() + left, desktop.y() + top);
    }
}

void TForm::Show() {
    HandleNeeded();
    if (m_shownBefore) {
        m_window->show();
        return;
    }
    m_shownBefore = true;
    placeAtFirstShow();
    m_window->show();
    // Maximized only once mapped at the designed size: a window mapped maximized gives the
    // window manager no other size to return to when the user un-maximizes it.
    if (m_windowState == TWindowState::wsMaximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void TForm::Hide() {
    m_window->hide();
}

void TForm::Close() {
    m_window->close();
}

bool TForm::Visible() const {
    return m_window->isVisible();
}

TWindowState TForm::WindowState() const {
    const auto state = m_window->windowState();
    if (state & Qt::WindowMinimized)
        return TWindowState::wsMinimized;
    if (state & Qt::WindowMaximized)
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

bool TForm::closeQuery() {
    bool CanClose = true;
    if (OnCloseQuery && !TApplication::runHandler([&] { OnCloseQuery(this, CanClose); }))
        CanClose = false;
    if (CanClose && Application && Application->MainForm() == this)
        Application->Terminate();
    return CanClose;
}
