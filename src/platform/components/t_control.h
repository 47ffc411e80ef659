#pragma once

#include "components/t_component.h"

class QWidget;
class TWinControl;

// A component that is on screen: it sits in a parent control and fills it (the only alignment
// the program uses).
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    virtual QWidget* widget() const = 0;
    TWinControl* Parent() const { return m_parent; }

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void setParentComponent(TComponent* parent) override;

private:
    TWinControl* m_parent = nullptr;
};

// A control that holds other controls.
class TWinControl : public TControl {
public:
    using TControl::TControl;

    // Places a child control inside this one; throws if this control cannot hold it.
    virtual void insertControl(TControl& child);
    // Makes this control the one its container shows, as a tab page becomes its page control's
    // active page; a control shown whenever its parent is has nothing to do.
    virtual void bringIntoView() {}
};
