#pragma once

#include "components/font_setting.h"
#include "components/owned_widget.h"
#include "components/t_control.h"

#include <QColor>
#include <QString>
#include <functional>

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
    // Becomes its page control's active page.
    void bringIntoView() override;

    const std::u16string& Caption() const { return m_caption; }
    QColor TabColor() const { return m_tabColor; }
    QFont TabFont() const { return m_tabFont.font(); }
    QString captionText() const;
    int PageIndex() const { return m_pageIndex; }
    TNxPageControl* PageControl() const { return m_pageControl; }

    // Called by the page control that takes this page in, at the given index; it is told when
    // the caption changes.
    void attachTo(TNxPageControl* pageControl, int pageIndex,
                  std::function<void()> onCaptionChanged);
    void notifyShown();

    TNotifyEvent OnShow;

private:
    OwnedWidget<QWidget> m_widget;
    TNxPageControl* m_pageControl = nullptr;
    int m_pageIndex = -1;
    std::function<void()> m_onCaptionChanged;
    std::u16string m_caption;
    int m_designedPageIndex = -1;
    QColor m_tabColor;
    FontSetting m_tabFont;
};
