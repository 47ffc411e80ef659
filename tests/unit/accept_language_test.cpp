#include "web/accept_language.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    QStringList uiLanguages;
    const char* header;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << "the user's languages [" << c.uiLanguages.join(u' ').toStdString() << ']';
}

class AcceptLanguage : public testing::TestWithParam<Case> {};
} // namespace

TEST_P(AcceptLanguage, FollowsTheUserLanguagesWithEnglishLast) {
    EXPECT_EQ(acceptLanguage(GetParam().uiLanguages).toStdString(), GetParam().header);
}

// What Qt 6.4's QLocale::uiLanguages() gives for these locales, and lists a user may set.
INSTANTIATE_TEST_SUITE_P(
    Locales, AcceptLanguage,
    testing::Values(Case{{"zh-CN", "zh-Hans-CN", "zh"}, "zh-CN,zh;q=0.9,en;q=0.8"},
                    Case{{"C"}, "en-US,en;q=0.9"}, Case{{}, "en-US,en;q=0.9"},
                    Case{{"en-US", "en"}, "en-US,en;q=0.9"},
                    Case{{"zh_TW", "ja-JP"}, "zh-TW,zh;q=0.9,ja-JP;q=0.8,ja;q=0.7,en;q=0.6"},
                    Case{{"de-DE", "en-GB", "fr"}, "de-DE,de;q=0.9,en-GB;q=0.8,en;q=0.7,fr;q=0.6"},
                    Case{{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"},
                         "a,b;q=0.9,c;q=0.8,d;q=0.7,e;q=0.6,f;q=0.5,g;q=0.4,h;q=0.3,i;q=0.2,"
                         "j;q=0.1,k;q=0.1,en;q=0.1"}));
