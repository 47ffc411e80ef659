#include "case_name.h"
#include "web/spell_check_languages.h"

#include <gtest/gtest.h>

namespace {
struct LanguageCase {
    const char* what;
    QStringList dictionaries;
    QStringList uiLanguages;
    QStringList expected;
};

const LanguageCase languageCases[] = {
    {"an American user", {"en-US"}, {"en-US", "en"}, {"en-US"}},
    {"a German user with the German dictionary",
     {"de-DE", "en-US"},
     {"de-DE", "de"},
     {"en-US", "de-DE"}},
    {"a user of Austria takes the German of Germany",
     {"de-DE", "en-US"},
     {"de-AT", "de"},
     {"en-US", "de-DE"}},
    {"the user's own region first", {"de-AT", "de-DE", "en-US"}, {"de-DE"}, {"en-US", "de-DE"}},
    {"a locale written with an underscore", {"pt-BR", "en-US"}, {"pt_BR"}, {"en-US", "pt-BR"}},
    {"a Chinese user: no hunspell dictionary exists",
     {"en-US"},
     {"zh-CN", "zh-Hans-CN", "zh"},
     {"en-US"}},
    {"a British user takes the American dictionary once", {"en-US"}, {"en-GB", "en"}, {"en-US"}},
    {"the C locale", {"en-US"}, {"C"}, {"en-US"}},
    {"no dictionaries at all", {}, {"de-DE"}, {}},
    {"no American one but the user's", {"fr-FR"}, {"fr-FR"}, {"fr-FR"}},
    {"a dictionary of no language of the user's", {"en-US", "fr-FR"}, {"de-DE"}, {"en-US"}},
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.what << " (dictionaries [" << c.dictionaries.join(u' ').toStdString()
         << "], the user's languages [" << c.uiLanguages.join(u' ').toStdString() << "])";
}

class SpellCheckLanguageCases : public testing::TestWithParam<LanguageCase> {};
} // namespace

TEST_P(SpellCheckLanguageCases, AmericanEnglishAndTheUsersLanguagesWhereThereIsADictionary) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(spellCheckLanguages(c.dictionaries, c.uiLanguages), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(SpellCheck, SpellCheckLanguageCases, testing::ValuesIn(languageCases),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                             return caseName(info.param.what);
                         });
