#include "t_cool_tray_icon.h"

#include "form_window.h"
#include "program_icon.h"
#include "t_application.h"
#include "t_form.h"
#include "t_popup_menu.h"

TCoolTrayIcon::TCoolTrayIcon(TComponent* AOwner)
    : TComponent(AOwner), m_icon(new QSystemTrayIcon) {
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick && OnDblClick)
                             TApplication::Dispatch([this] { OnDblClick(this); });
                     });
}

void TCoolTrayIcon::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "IconVisible")
        m_iconVisible = propertyAs<bool>(value, name);
    else if (name == "MinimizeToTray")
        m_minimizeToTray = propertyAs<bool>(value, name);
    else if (name == "PopupMenu")
        m_popupMenuName = propertyAs<std::string>(value, name);
    else if (name == "Icon")
        m_icon->setIcon(programIcon());
    else if (name == "IconIndex" || name == "CycleInterval")
        propertyAs<int>(value, name);
    else
        TComponent::setProperty(name, value);
}

void TCoolTrayIcon::bindEvent(const std::string& eventName, const PublishedMethod& handler) {
    if (eventName == "OnDblClick")
        OnDblClick = eventHandler<TNotifyEvent>(handler, eventName);
    else
        TComponent::bindEvent(eventName, handler);
}

void TCoolTrayIcon::Loaded() {
    if (!m_popupMenuName.empty()) {
        m_popupMenu = &Owner()->component<TPopupMenu>(m_popupMenuName);
        m_icon->setContextMenu(&m_popupMenu->menu());
    }
    if (auto* form = dynamic_cast<TForm*>(Owner()); form && m_minimizeToTray)
        form->window().onMinimized = [this] { HideToTray(); };
    m_icon->setVisible(m_iconVisible);
}

void TCoolTrayIcon::ShowFromTray() {
    TForm* form = Application ? Application->MainForm() : nullptr;
    if (!form)
        return;
    FormWindow& window = form->window();
    if (window.windowState() & Qt::WindowMinimized)
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void TCoolTrayIcon::HideToTray() {
    TForm* form = Application ? Application->MainForm() : nullptr;
    if (!form)
        return;
    form->Hide();
}
