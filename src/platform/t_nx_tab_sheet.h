#pragma once

#include "t_control.h"

#include <QColor>
#include <QString>
#include "font_setting.h"
#include "owned_widget.h"

#include <memory>

class TNxPageControl;

// One page of the tab control, with its tab's caption and the event raised when it becomes
// the active page.
class TNxTabSheet : public TWinControl {
public:
    explicit TNxTabSheet(TComponent* AOwner);
    ~TNxTabSheet() override;

    std::string_view ClassName() const override { return "TNxTabSheet"; }
    QWidget* widget() const override;

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void bindEvent(const std::string& eventName, const PublishedMethod& handler) override;

    const std::u16string& Caption() const { return m_caption; }
    QColor TabColor() const { return m_tabColor; }
    QFont TabFont() const { return m_tabFont.font(); }
    QString captionText() const;
    int PageIndex() const;
    TNxPageControl* PageControl() const { return m_pageControl; }

    void attachTo(TNxPageControl* pageControl) { m_pageControl = pageControl; }
    void DoShow();

    TNotifyEvent OnShow;

private:
    OwnedWidget<QWidget> m_widget;
    TNxPageControl* m_pageControl = nullptr;
    std::u16string m_caption;
    int m_designedPageIndex = -1;
    QColor m_tabColor;
    FontSetting m_tabFont;
};
