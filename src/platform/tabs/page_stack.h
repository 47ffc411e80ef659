#pragma once

#include <QStackedWidget>

// The page control's stack of pages. A class of its own so that assistive technology is given
// only the page on show (PageStackAccessible).
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget* parent = nullptr);
};
