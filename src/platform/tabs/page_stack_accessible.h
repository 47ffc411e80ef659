#pragma once

#include <QAccessibleWidget>

class PageStack;

// The stack for assistive technology, with the page on show as its only child. The engine
// reports a hidden page's content as showing (its states come from the page alone), so the
// hidden pages are left out, as a browser leaves out its background tabs.
class PageStackAccessible : public QAccessibleWidget {
public:
    explicit PageStackAccessible(PageStack* stack);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QWidget* shownPage() const;
};
