#include "t_nx_tab_sheet.h"

#include "t_application.h"
#include "system_colors.h"
#include "t_nx_page_control.h"
#include "text_conversion.h"

#include <QWidget>

TNxTabSheet::TNxTabSheet(TComponent* AOwner)
    : TWinControl(AOwner), m_widget(new QWidget) {}

TNxTabSheet::~TNxTabSheet() {
    DestroyComponents();
}

QWidget* TNxTabSheet::widget() const {
    return m_widget.get();
}

void TNxTabSheet::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        m_caption = propertyAs<std::u16string>(value, name);
        if (m_pageControl)
            m_pageControl->refreshTabs();
    } else if (name == "PageIndex") {
        m_designedPageIndex = propertyAs<int>(value, name);
        if (m_designedPageIndex != PageIndex())
            throw EDefinitionError(Name + ": PageIndex does not match the definition's order");
    } else if (name == "TabColor") {
        m_tabColor = SystemColors::byName(propertyAs<std::string>(value, name));
    } else if (name.starts_with("TabFont.")) {
        if (!m_tabFont.set(name.substr(8), value))
            throw EDefinitionError("unknown font setting " + name);
    } else {
        TWinControl::setProperty(name, value);
    }
}

void TNxTabSheet::bindEvent(const std::string& eventName, const PublishedMethod& handler) {
    if (eventName == "OnShow")
        OnShow = eventHandler<TNotifyEvent>(handler, eventName);
    else
        TWinControl::bindEvent(eventName, handler);
}

QString TNxTabSheet::captionText() const {
    return fromUtf16(m_caption);
}

int TNxTabSheet::PageIndex() const {
    if (!m_pageControl)
        return -1;
    for (int index = 0; index < m_pageControl->PageCount(); ++index) {
        if (m_pageControl->Pages(index) == this)
            return index;
    }
    return -1;
}

void TNxTabSheet::DoShow() {
    if (OnShow)
        TApplication::Dispatch([this] { OnShow(this); });
}
