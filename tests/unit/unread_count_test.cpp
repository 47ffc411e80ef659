#include "unread_count.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

TEST(UnreadCount, TheNumberInTheFirstParenthesisOfATitle) {
    struct Case {
        std::u16string title;
        std::optional<int> count;
    };
    const Case cases[] = {
        {u"收件箱 (3) - someone@example.com - Gmail", 3},
        {u"Inbox (12) - someone@example.com - Gmail", 12},
        {u"Inbox (1,234) - Gmail", 1234},
        {u"(0)", 0},
        {u"( 3 )", 3},
        {u"收件箱（7）", 7},
        {u"Gmail", std::nullopt},
        {u"", std::nullopt},
        {u"(abc)", std::nullopt},
        {u"()", std::nullopt},
        {u"( )", std::nullopt},
        {u"(-3)", std::nullopt},
        {u"(+3)", std::nullopt},
        {u"(3.5)", std::nullopt},
        {u"(3", std::nullopt},
        {u"3)", std::nullopt},
        {u"(1,23)", std::nullopt},
        {u"(,123)", std::nullopt},
        {u"(123,)", std::nullopt},
        {u"(12,3456)", std::nullopt},
        {u"（3)", std::nullopt},
        {u"Drafts (beta) (3)", std::nullopt},
        {u"Inbox (3) (5)", 3},
        {u"(99999999999)", UnreadCountLimit},
        {u"(99999999999999999999999999999999)", UnreadCountLimit},
        {u"(100000)", UnreadCountLimit},
        {u"(99998)", 99998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.title).toStdString());
        EXPECT_EQ(unreadCountInTitle(c.title), c.count);
    }
}

TEST(UnreadCount, PagesThatCarryACountAddUpTheOthersDoNot) {
    struct Case {
        const char* name;
        std::vector<std::u16string_view> titles;
        int total;
    };
    const Case cases[] = {
        {"mail alone", {u"收件箱 (3) - Gmail", u"日历", u"阅读器"}, 3},
        {"mail and reader", {u"Inbox (12) - Gmail", u"Calendar", u"阅读器 (5)"}, 17},
        {"mail without, the task list with", {u"Gmail", u"(abc)", u"", u"Tasks (2)"}, 2},
        {"none", {u"Gmail", u"日历"}, 0},
        {"zero and odd ones", {u"(0)", u"( )", u"(x)"}, 0},
        {"no titles", {}, 0},
        {"saturates", {u"(99999)", u"(99999)", u"(1)"}, UnreadCountLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unreadCountOfTitles(c.titles), c.total);
    }
}
