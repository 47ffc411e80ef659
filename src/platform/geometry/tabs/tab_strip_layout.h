#pragma once

#include <QPolygon>
#include <QRect>
#include <vector>

// Geometry of the slanted, overlapping tabs: each tab is as wide as its caption in bold plus a
// fixed allowance, overlaps its left neighbour, and has a slanted left edge over the overlap.
namespace TabStripLayout {
inline constexpr int TabHeight = 20;
inline constexpr int TopMargin = 3;
inline constexpr int StripHeight = TopMargin + TabHeight; // 23
inline constexpr int PageTop = StripHeight + 1;           // the base line sits between
inline constexpr int ExtraWidth = 56;
inline constexpr int Overlap = 17;
inline constexpr int LeftMargin = 2;

std::vector<QRect> tabRects(const std::vector<int>& boldCaptionWidths);
QPolygon tabShape(const QRect& tab);

// The tabs in the order they are painted (last painted is on top): every tab lies under its
// left neighbour, except the active one, which is painted over both neighbours.
std::vector<int> paintOrder(int tabCount, int activeIndex);

// The tab under a point, taking the paint order into account; -1 for none.
int tabAt(const std::vector<QRect>& tabs, int activeIndex, QPoint point);
} // namespace TabStripLayout
