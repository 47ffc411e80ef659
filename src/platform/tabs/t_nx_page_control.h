#pragma once

#include "components/owned_widget.h"
#include "components/t_control.h"

#include <vector>

class PageStack;
class TabStrip;
class TNxTabSheet;

// The tab control: a strip of tabs over a stack of pages, one of them active.
class TNxPageControl : public TWinControl {
public:
    explicit TNxPageControl(TComponent* AOwner);
    ~TNxPageControl() override;

    std::string_view ClassName() const override { return "TNxPageControl"; }
    QWidget* widget() const override;
    TabStrip& tabStrip() const { return *m_tabStrip; }

    void setProperty(const std::string& name, const PropertyValue& value) override;
    void insertControl(TControl& child) override;
    void Loaded() override;

    TNxTabSheet* ActivePage() const { return m_activePage; }
    int ActivePageIndex() const;
    // Already active: nothing happens, no event. Otherwise the old page is hidden, the new one
    // shown and recorded as active, then its OnShow runs before this returns.
    void setActivePage(TNxTabSheet* page);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    TNxTabSheet* Pages(int index) const;

    // A page's caption changed.
    void refreshTabs();

private:
    // Ctrl+1 ... Ctrl+9 choose the pages in tab order, as a click on their tab does.
    void bindPageKeys();

    OwnedWidget<QWidget> m_widget;
    TabStrip* m_tabStrip;
    PageStack* m_stack;
    std::vector<TNxTabSheet*> m_pages;
    TNxTabSheet* m_activePage = nullptr;
    std::string m_activePageName;
};
