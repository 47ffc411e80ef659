#pragma once

#include "owned_widget.h"
#include "t_component.h"

#include <QMenu>

// A popup menu; its items are TMenuItem components.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);

    std::string_view ClassName() const override { return "TPopupMenu"; }
    QMenu& menu() const { return *m_menu; }

    void setProperty(const std::string& name, const PropertyValue& value) override;

    // Shows the menu with its top-left corner at a point on the screen.
    void Popup(int x, int y);

private:
    OwnedWidget<QMenu> m_menu;
};

// Captions get no accelerator letters added, and separators are never removed automatically:
// the only values the program uses.
void requireManual(const std::string& ownerName, const std::string& setting, const PropertyValue& value);
