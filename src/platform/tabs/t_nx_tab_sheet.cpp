/*
 * Keeps one page's caption, tab colour, tab font and widget, filled from properties that arrive by
 * name. A caption change is reported through the callback that attachTo stored, while the other
 * settings are only kept until someone reads them. Showing goes the other way: bringIntoView asks
 * the page control to switch, and notifyShown runs the OnShow handler.
 */
#include "tabs/t_nx_tab_sheet.h"

#include "components/system_colors.h"
#include "components/t_application.h"
#include "tabs/t_nx_page_control.h"

#include <QWidget>

TNxTabSheet::TNxTabSheet(TComponent* AOwner) : TWinControl(AOwner), m_widget(new QWidget) {}

TNxTabSheet::~TNxTabSheet() {
    // Runs while m_widget still exists, since members are destroyed only after this body.
    DestroyComponents();
}

QWidget* TNxTabSheet::widget() const {
    return m_widget.get();
}

void TNxTabSheet::setProperty(const std::string& name, const PropertyValue& value) {
    if (name == "Caption") {
        m_caption = propertyAs<std::u16string>(value, name);
        // Before attachTo there is no callback, so an early caption is just stored.
        if (m_onCaptionChanged)
            m_onCaptionChanged();
    } else if (name == "PageIndex") {
        // The setting is checked, not applied: m_pageIndex starts at -1, so a setting of 0 throws
        // unless attachTo has already given this page index 0.
        m_designedPageIndex = propertyAs<int>(value, name);
        if (m_designedPageIndex != PageIndex())
            throw EDefinitionError(Name + ": PageIndex does not match the definition's order");
    } else if (name == "TabColor") {
        m_tabColor = SystemColors::byName(propertyAs<std::string>(value, name));
    } else if (name.starts_with("TabFont.")) {
        // The prefix "TabFont." is 8 characters long, so "TabFont.Name" passes on "Name".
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

void TNxTabSheet::bringIntoView() {
    if (m_pageControl)
        m_pageControl->setActivePage(this);
}

QString TNxTabSheet::captionText() const {
    return QString::fromStdU16String(m_caption);
}

void TNxTabSheet::attachTo(TNxPageControl* pageControl, int pageIndex,
                           std::function<void()> onCaptionChanged) {
    m_pageControl = pageControl;
    m_pageIndex = pageIndex;
    m_onCaptionChanged = std::move(onCaptionChanged);
}

void TNxTabSheet::notifyShown() {
    if (OnShow)
        TApplication::runHandler([this] { OnShow(this); });
}
