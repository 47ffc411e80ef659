#include "web/shown_address.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
struct Address {
    const char* what;
    QString address;
    QString shown;
};

const Address addresses[] = {
    {"plain", "mailto:someone@example.org", "mailto:someone@example.org"},
    {"Chinese decoded", "foo://x/%E6%8A%A5%E5%91%8A", QStringLiteral("foo://x/报告")},
    {"a right-to-left override, encoded and raw",
     QStringLiteral("foo://x/%E2%80%AEtxt.exe?\u202Egpj.exe&A"),
     "foo://x/%E2%80%AEtxt.exe?%E2%80%AEgpj.exe&A"},
    {"the other text-direction controls",
     QStringLiteral("foo:a\u200Eb\u200Fc\u061Cd\u202Ae\u202Bf\u202Cg\u202Dh\u2066i\u2067j\u2068k"
                    "\u2069l"),
     "foo:a%E2%80%8Eb%E2%80%8Fc%D8%9Cd%E2%80%AAe%E2%80%ABf%E2%80%ACg%E2%80%ADh%E2%81%A6i%E2%81%"
     "A7j%E2%81%A8k%E2%81%A9l"},
    {"zero-width and invisible", QStringLiteral("foo:a\u200Bb\u200Dc\uFEFFd\u2060e\u00ADf"),
     "foo:a%E2%80%8Bb%E2%80%8Dc%EF%BB%BFd%E2%81%A0e%C2%ADf"},
    {"spaces that look like none or like others", QStringLiteral("foo:a b\u00A0c\u3000d\u2028e"),
     "foo:a%20b%C2%A0c%E3%80%80d%E2%80%A8e"},
    {"fillers that draw nothing", QStringLiteral("foo:a\u3164b\u115Fc\uFFA0d"),
     "foo:a%E3%85%A4b%E1%85%9Fc%EF%BE%A0d"},
    {"an encoded percent stays encoded", "foo:100%25", "foo:100%25"},
    {"an encoded control", "foo:a%0Ab%07c", "foo:a%0Ab%07c"},
    {"a host that reads as what it is", "ssh://xn--fsqu00a.com/%E6%8A%A5",
     QStringLiteral("ssh://例子.com/报")},
    {"a look-alike host, and all beyond ASCII with it",
     QStringLiteral("ssh://user@accounts.xn--ggle-55da.com/\u62A5?\u202E"),
     "ssh://user@accounts.xn--ggle-55da.com/%E6%8A%A5?%E2%80%AE"},
    {"a look-alike of one of the program's own hosts", "ssh://accounts.xn--googl-fsa.com/",
     "ssh://accounts.xn--googl-fsa.com/"},
};

const QStringList ownHosts = {"accounts.google.com", "mail.google.com"};
} // namespace

TEST(ShownAddress, ShowsEveryCharacterThatHidesOrReordersTextEncoded) {
    for (const Address& address : addresses) {
        SCOPED_TRACE(address.what);
        const QUrl url(address.address);
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        const QString shown = shownAddress(url, ownHosts);
        EXPECT_EQ(shown.toStdString(), address.shown.toStdString());
        for (char32_t c : shown.toUcs4())
            EXPECT_NE(QChar::category(c), QChar::Other_Format) << int(c);
        // What is shown reads back as the address that opens.
        EXPECT_EQ(QUrl(shown).toString(QUrl::FullyEncoded).toStdString(),
                  url.toString(QUrl::FullyEncoded).toStdString());
    }
}
