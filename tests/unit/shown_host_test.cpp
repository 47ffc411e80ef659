#include "web/shown_host.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {
// The program's own hosts, as it has them.
const QStringList ownHosts = {"mail.google.com", "accounts.google.com", "www.rememberthemilk.com"};

struct HostCase {
    const char* what;
    const char* host; // as the address has it
    QString shown;
};

const HostCase hostCases[] = {
    // Not a look-alike: what it is, in its own script.
    {"a plain host", "mail.google.com", "mail.google.com"},
    {"a Chinese name", "xn--fsqu00a.com", QStringLiteral("例子.com")},
    {"Japanese, Han and kana together", "xn--eckwd4c7cu47r2wf.jp",
     QStringLiteral("ドメイン名例.jp")},
    {"Korean", "xn--hq1bm8jm9l.com", QStringLiteral("도메인.com")},
    {"German, Latin with an accent", "xn--bcher-kva.de", QStringLiteral("bücher.de")},
    {"Cyrillic that does not look Latin", "xn--e1afmkfd.com", QStringLiteral("пример.com")},
    {"Cyrillic that looks Latin under a Cyrillic domain", "xn--80a5ak.xn--p1ai",
     QStringLiteral("рау.рф")},
    {"a Unicode host as given", "例子.com", QStringLiteral("例子.com")},
    {"each label on its own", "xn--fsqu00a.xn--pypal-4ve.com",
     QStringLiteral("例子.xn--pypal-4ve.com")},
    // Look-alikes: their xn-- form.
    {"Cyrillic o in a Latin name", "accounts.xn--ggle-55da.com", "accounts.xn--ggle-55da.com"},
    {"Cyrillic a in a Latin name", "xn--pypal-4ve.com", "xn--pypal-4ve.com"},
    {"Greek omicron in a Latin name", "xn--gogle-rce.com", "xn--gogle-rce.com"},
    {"Cyrillic wholly of Latin look-alikes under .com", "xn--80a5ak.com", "xn--80a5ak.com"},
    {"a letter the older rules spelt otherwise", "xn--fa-hia.de", "xn--fa-hia.de"},
    {"a dot over a dotted i", "xn--xin-9dc.com", "xn--xin-9dc.com"},
    {"a letter not for names (script g)", "xn--oogle-qmc.com", "xn--oogle-qmc.com"},
    {"accented Latin with Han", "xn--9ca4760b.com", "xn--9ca4760b.com"},
    {"two kinds of digits", "xn--a1-hyd.com", "xn--a1-hyd.com"},
    {"an accent on one of the program's own hosts", "accounts.xn--googl-fsa.com",
     "accounts.xn--googl-fsa.com"},
    {"another host under a look-alike of an own one", "www.xn--googl-fsa.com",
     "www.xn--googl-fsa.com"},
    {"a readable label under a look-alike of an own host", "xn--fsqu00a.xn--ggle-55da.com",
     "xn--fsqu00a.xn--ggle-55da.com"},
};
} // namespace

TEST(ShownHost, ShowsAHostInUnicodeOnlyWhereItReadsAsWhatItIs) {
    for (const HostCase& test : hostCases) {
        SCOPED_TRACE(test.what);
        const QUrl address(QStringLiteral("https://%1/signin").arg(QString::fromUtf8(test.host)));
        ASSERT_TRUE(address.isValid()) << address.errorString().toStdString();
        const QString shown = shownHost(address.host(), ownHosts);
        EXPECT_EQ(shown.toStdString(), test.shown.toStdString());
        // What is shown names the same host.
        EXPECT_EQ(QUrl::toAce(shown), QUrl::toAce(address.host()));
    }
}

TEST(ShownHost, AnAccentedNameIsALookAlikeOnlyOfAHostTheProgramKnows) {
    const QString host = QUrl(QStringLiteral("https://accounts.xn--googl-fsa.com/")).host();
    EXPECT_EQ(shownHost(host, {}).toStdString(), "accounts.googlé.com");
    EXPECT_EQ(shownHost(host, {"www.rememberthemilk.com"}).toStdString(), "accounts.googlé.com");
    EXPECT_EQ(shownHost(host, {"translate.google.com"}).toStdString(),
              "accounts.xn--googl-fsa.com");
}
