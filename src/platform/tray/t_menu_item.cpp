#include "tray/t_menu_item.h"

#include "components/t_application.h"
#include "tray/t_popup_menu.h"

#include <QMenu>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), m_action(new QAction) {
    QObject::connect(m_action.get(), &QAction::triggered, [this] { Click(); });
}

void TMenuItem::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        m_caption = propertyAs<std::string>(value, name);
        m_action->setSeparator(m_caption == "-");
        m_action->setText(m_caption == "-" ? QString() : QString::fromStdString(m_caption));
    } else if (name == "AutoHotkeys") {
        requireManual(Name, name, value);
    } else {
        TComponent::setProperty(name, value);
    }
}

void TMenuItem::bindEvent(const std::string& eventName, const PublishedMethod& handler) {
    if (eventName == "OnClick")
        OnClick = eventHandler<TNotifyEvent>(handler, eventName);
    else
        TComponent::bindEvent(eventName, handler);
}

void TMenuItem::setParentComponent(TComponent* parent) {
    auto* menu = dynamic_cast<TPopupMenu*>(parent);
    if (!menu)
        throw EDefinitionError(Name + " must sit in a popup menu");
    menu->menu().addAction(m_action.get());
}

void TMenuItem::Click() {
    if (OnClick)
        TApplication::runHandler([this] { OnClick(this); });
}
