#pragma once

#include <optional>
#include <span>
#include <string_view>

// Counts above this read as this many: the badge shows no more digits, and a sum of several
// pages cannot overflow.
inline constexpr int UnreadCountLimit = 99999;

// The count a page's title carries, as web mail puts it there ("收件箱 (3) - …",
// "Inbox (1,234) - …"): the number in the first parenthesis, ASCII or full-width, with blanks
// around it and thousands commas allowed. Nothing when the first parenthesis holds no such
// number or there is none.
std::optional<int> unreadCountInTitle(std::u16string_view title);

// What the tray shows for the pages' titles: the sum of the counts those that carry one carry.
int unreadCountOfTitles(std::span<const std::u16string_view> titles);
