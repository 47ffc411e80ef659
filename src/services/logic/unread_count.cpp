#include "unread_count.h"

#include <algorithm>

namespace {
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00a0' || c == u'\u3000';
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Digits with commas only between groups of three, as "1,234"; saturates at the limit.
std::optional<int> parseCount(std::u16string_view text) {
    if (text.empty() || text.front() == u',' || text.back() == u',')
        return std::nullopt;
    long long value = 0;
    int sinceComma = -1; // digits since the last comma; -1 before the first comma
    for (const char16_t c : text) {
        if (c == u',') {
            if (sinceComma != -1 && sinceComma != 3)
                return std::nullopt;
            sinceComma = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = std::min<long long>(value * 10 + (c - u'0'), UnreadCountLimit);
        if (sinceComma != -1)
            ++sinceComma;
    }
    if (sinceComma != -1 && sinceComma != 3)
        return std::nullopt;
    return static_cast<int>(value);
}
} // namespace

std::optional<int> unreadCountInTitle(std::u16string_view title) {
    const std::size_t open = title.find_first_of(u"(（");
    if (open == std::u16string_view::npos)
        return std::nullopt;
    const char16_t close = title[open] == u'(' ? u')' : u'）';
    const std::size_t end = title.find(close, open + 1);
    if (end == std::u16string_view::npos)
        return std::nullopt;
    return parseCount(trimmed(title.substr(open + 1, end - open - 1)));
}

int unreadCountOfTitles(std::span<const std::u16string_view> titles) {
    int total = 0;
    for (const std::u16string_view title : titles)
        total = std::min(total + unreadCountInTitle(title).value_or(0), UnreadCountLimit);
    return total;
}
