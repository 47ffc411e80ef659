/*
 * Lays out, paints and handles input for a row of overlapping tabs. Captions and the active index
 * are set from outside; painting, hit testing and the size hint all work from the rectangles that
 * tabRects computes anew on each call. Mouse and arrow keys both end in press, which only reports
 * the choice through onTabChosen. The active tab changes when the owner answers with
 * setActiveIndex, which repaints and then tells assistive technology.
 */
#include "tabs/tab_strip.h"

#include "components/accessible_factory.h"
#include "components/system_colors.h"
#include "tabs/tab_strip_accessible.h"
#include "tabs/tab_strip_layout.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

using namespace TabStripLayout;

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent), m_tabFont(font()), m_tabColor(SystemColors::gradientActiveCaption()),
      m_backgroundColor(SystemColors::silver()) {
    // A click focuses the strip so the arrow keys work; Tab never lands here.
    setFocusPolicy(Qt::ClickFocus);
    setFixedHeight(PageTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    installAccessibleFactory<TabStrip, TabStripAccessible>();
}

void TabStrip::setCaptions(const QStringList& captions) {
    m_captions = captions;
    // The preferred width depends on the captions, so the layout has to ask for sizeHint again.
    updateGeometry();
    update();
}

void TabStrip::setActiveIndex(int index) {
    if (index == m_activeIndex)
        return;
    // Stored before announcing, because announceActiveTab reads the index from the member.
    m_activeIndex = index;
    update();
    announceActiveTab();
}

// The events QTabBar sends when its current tab changes, so that a screen reader follows the
// page whichever way it was chosen.
void TabStrip::announceActiveTab() {
    if (!QAccessible::isActive() || m_activeIndex < 0 || m_activeIndex >= count())
        return;
    // Focus is reported only while the strip has the keyboard; otherwise a screen reader would be
    // drawn away from the widget that really has it.
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(m_activeIndex);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(m_activeIndex);
    QAccessible::updateAccessibility(&selection);
}

void TabStrip::setTabFont(const QFont& font) {
    m_tabFont = font;
    update();
}

void TabStrip::setTabColor(const QColor& color) {
    m_tabColor = color;
    update();
}

void TabStrip::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

QFont TabStrip::boldFont() const {
    QFont bold = m_tabFont;
    bold.setBold(true);
    return bold;
}

std::vector<QRect> TabStrip::tabRects() const {
    // Every tab is measured in bold, the font of the active one, so that switching tabs changes no
    // widths and moves no tab.
    const QFontMetrics metrics(boldFont());
    std::vector<int> widths;
    for (const QString& caption : m_captions)
        widths.push_back(metrics.horizontalAdvance(caption));
    return TabStripLayout::tabRects(widths);
}

QSize TabStrip::sizeHint() const {
    const auto tabs = tabRects();
    const int width = tabs.empty() ? 0 : tabs.back().right() + LeftMargin;
    return {width, PageTop};
}

QSize TabStrip::minimumSizeHint() const {
    // No minimum width is asked for, so long captions do not stop the window from being made
    // narrower.
    return {0, PageTop};
}

void TabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    const auto tabs = tabRects();
    // The base line under the tabs, left open below the active one.
    painter.setPen(SystemColors::hotLight());
    // Drawn before the tabs, so that the active one can paint over its part of the line.
    painter.drawLine(0, StripHeight, width(), StripHeight);
    painter.setRenderHint(QPainter::Antialiasing);
    // The order matters because neighbouring tabs overlap: a tab painted later covers the edge of
    // an earlier one.
    for (const int index : paintOrder(static_cast<int>(tabs.size()), m_activeIndex))
        paintTab(painter, index, tabs[static_cast<size_t>(index)]);
}

void TabStrip::paintTab(QPainter& painter, int index, const QRect& tab) const {
    const bool active = index == m_activeIndex;
    QLinearGradient shade(tab.topLeft(), tab.bottomLeft());
    shade.setColorAt(0, SystemColors::window());
    // The active tab has the window colour from top to bottom, while the others fade from it into
    // the tab colour.
    shade.setColorAt(1, active ? SystemColors::window() : m_tabColor);
    // The active shape reaches one pixel lower than the others.
    const QPolygon shape = tabShape(active ? tab.adjusted(0, 0, 0, 1) : tab);
    painter.setPen(QPen(SystemColors::hotLight(), 1));
    painter.setBrush(shade);
    painter.drawPolygon(shape);
    if (active) {
        // Opens the base line into the page.
        painter.setPen(QPen(SystemColors::window(), 1));
        // One pixel is left at either end: a tab spanning x 10 to 59 clears the line from 11 to
        // 58, which keeps its side edges joined to it.
        painter.drawLine(tab.left() + 1, StripHeight, tab.right() - 1, StripHeight);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(active ? boldFont() : m_tabFont);
    // The left part, where the neighbouring tab overlaps, is left out when centring the caption.
    const QRect textArea = tab.adjusted(Overlap, 0, 0, 0);
    painter.drawText(textArea, Qt::AlignCenter, m_captions.value(index));
    if (active && hasFocus()) {
        // Measured in bold because only the active tab, whose caption is bold, gets the focus
        // rectangle.
        const QFontMetrics metrics(boldFont());
        QRect focusRect = metrics.boundingRect(textArea, Qt::AlignCenter, m_captions.value(index));
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focusRect.adjusted(-2, 0, 1, 0));
    }
}

void TabStrip::press(int index) {
    // This is also the end stop for the arrow keys: with 3 tabs, Left on tab 0 asks for -1 and
    // Right on tab 2 asks for 3, and both are dropped without wrapping round.
    if (index < 0 || index >= m_captions.size() || index == m_activeIndex)
        return;
    // m_activeIndex is left alone here, so without a listener, or if the listener declines, the
    // old tab stays active.
    if (onTabChosen)
        onTabChosen(index);
}

void TabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    press(tabAt(tabRects(), m_activeIndex, event->position().toPoint()));
}

void TabStrip::mouseDoubleClickEvent(QMouseEvent*) {
    // The second press of a double click does not switch (Qt would treat it as a press).
}

void TabStrip::keyPressEvent(QKeyEvent* event) {
    // These combinations are passed on so that shortcuts such as Ctrl+Left are not taken as tab
    // changes. Shift is not in the mask, so Shift+Left still moves one tab.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Left)
        press(m_activeIndex - 1);
    else if (event->key() == Qt::Key_Right)
        press(m_activeIndex + 1);
    else
        QWidget::keyPressEvent(event);
}
