#include "web/shortened_text.h"

#include <gtest/gtest.h>

TEST(ShortenedText, ALongTextIsCutWithinTheLimitBetweenWholeCharacters) {
    struct Case {
        const char* name;
        QString text;
        qsizetype limit;
        QString expected;
    };
    const QString face = QStringLiteral("😀"); // two UTF-16 units
    const QString accented = QStringLiteral("e\u0301");
    const Case cases[] = {
        {"short", QStringLiteral("会议提醒"), 10, QStringLiteral("会议提醒")},
        {"just the limit", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {"one past", QStringLiteral("abcdef"), 5, QStringLiteral("abcd…")},
        {"an emoji across the cut", QStringLiteral("abc") + face + QStringLiteral("xyz"), 5,
         QStringLiteral("abc…")},
        {"an accent after the cut", QStringLiteral("abc") + accented + QStringLiteral("xyz"), 5,
         QStringLiteral("abc…")},
        {"an emoji just before the cut", QStringLiteral("ab") + face + QStringLiteral("xyz"), 5,
         QStringLiteral("ab") + face + QStringLiteral("…")},
        {"two megabytes", QString(2'000'000, u'标'), 300,
         QString(299, u'标') + QStringLiteral("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shortened = shortenedText(c.text, c.limit);
        EXPECT_EQ(shortened, c.expected) << shortened.toStdString();
        EXPECT_LE(shortened.size(), c.limit);
    }
}
