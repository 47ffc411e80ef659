#include "tabs/tab_strip_layout.h"

#include <algorithm>

namespace TabStripLayout {

std::vector<QRect> tabRects(const std::vector<int>& boldCaptionWidths) {
    std::vector<QRect> tabs;
    int left = LeftMargin;
    for (const int captionWidth : boldCaptionWidths) {
        const QRect tab(left, TopMargin, captionWidth + ExtraWidth, TabHeight);
        tabs.push_back(tab);
        left = tab.x() + tab.width() - Overlap;
    }
    return tabs;
}

QPolygon tabShape(const QRect& tab) {
    const int left = tab.x();
    const int right = tab.x() + tab.width() - 1;
    const int top = tab.y();
    const int bottom = tab.y() + tab.height();
    // Slant over the overlap, rounded a little at the top corners.
    QPolygon shape;
    shape << QPoint(left, bottom) << QPoint(left + Overlap - 3, top + 2)
          << QPoint(left + Overlap + 1, top) << QPoint(right - 2, top) << QPoint(right, top + 2)
          << QPoint(right, bottom);
    return shape;
}

std::vector<int> paintOrder(int tabCount, int activeIndex) {
    std::vector<int> order;
    for (int index = tabCount - 1; index >= 0; --index) {
        if (index != activeIndex)
            order.push_back(index);
    }
    if (activeIndex >= 0 && activeIndex < tabCount)
        order.push_back(activeIndex);
    return order;
}

int tabAt(const std::vector<QRect>& tabs, int activeIndex, QPoint point) {
    const auto order = paintOrder(static_cast<int>(tabs.size()), activeIndex);
    const auto hit = std::find_if(order.rbegin(), order.rend(), [&](int index) {
        return tabShape(tabs[static_cast<size_t>(index)]).containsPoint(point, Qt::OddEvenFill);
    });
    return hit == order.rend() ? -1 : *hit;
}

} // namespace TabStripLayout
