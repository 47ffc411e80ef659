#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// The page control's strip of slanted tabs, painted by the program itself. It only shows and
// reports: choosing a tab calls onTabChosen, and the page control decides.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    void setCaptions(const QStringList& captions);
    void setActiveIndex(int index);
    void setTabFont(const QFont& font);
    void setTabColor(const QColor& color);
    void setBackgroundColor(const QColor& color);

    std::vector<QRect> tabRects() const;
    int count() const { return static_cast<int>(m_captions.size()); }
    QString caption(int index) const { return m_captions.value(index); }
    int activeIndex() const { return m_activeIndex; }

    // What a left click on the tab does: chooses it unless it is already active or out of
    // range. Also the tab's press action for assistive technology.
    void press(int index);

    std::function<void(int index)> onTabChosen;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont boldFont() const;
    void paintTab(QPainter& painter, int index, const QRect& tab) const;
    void announceActiveTab();

    QStringList m_captions;
    int m_activeIndex = -1;
    QFont m_tabFont;
    QColor m_tabColor;
    QColor m_backgroundColor;
};
