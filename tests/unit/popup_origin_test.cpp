#include "web/popup_origin.h"

#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
struct OriginCase {
    const char* what;
    const char* address;
    const char* origin;
};

const OriginCase originCases[] = {
    {"an https page", "https://accounts.example.org/signin?x=1#y", "https://accounts.example.org"},
    {"an http page with its port", "http://mail.example.org:8080/print",
     "http://mail.example.org:8080"},
    {"a host in capitals", "https://ACCOUNTS.Example.ORG/", "https://accounts.example.org"},
    {"a user name before the host", "https://accounts.google.com@evil.example/",
     "https://evil.example"},
    {"a blob its creator made", "blob:https://evil.example/1c6e2f0a-9d1b", "https://evil.example"},
    {"a blob from a page with a port", "blob:http://evil.example:8080/1c6e",
     "http://evil.example:8080"},
    {"an opaque blob", "blob:null/1c6e2f0a", ""},
    {"a page's source", "view-source:https://mail.example.org/x", "https://mail.example.org"},
    {"a file system address", "filesystem:https://evil.example/temporary/a",
     "https://evil.example"},
    {"about:blank", "about:blank", ""},
    {"a data address", "data:text/html,<title>accounts.google.com</title>", ""},
    {"a script address", "javascript:alert(1)", ""},
    {"no address", "", ""},
    // A host is in Unicode only where it reads as what it is.
    {"a Chinese host", "https://xn--fsqu00a.com/a", "https://例子.com"},
    {"Cyrillic o in a Latin name", "https://accounts.xn--ggle-55da.com/signin",
     "https://accounts.xn--ggle-55da.com"},
    {"a look-alike with its port", "http://accounts.xn--ggle-55da.com:8080/signin",
     "http://accounts.xn--ggle-55da.com:8080"},
    {"a look-alike's blob", "blob:https://accounts.xn--ggle-55da.com/1c6e",
     "https://accounts.xn--ggle-55da.com"},
    {"an accent on one of the program's own hosts", "https://accounts.xn--googl-fsa.com/",
     "https://accounts.xn--googl-fsa.com"},
};

const QStringList ownHosts = {"accounts.google.com", "mail.google.com"};
} // namespace

TEST(PopupOrigin, NamesTheOriginAPageBelongsToOrNoneForAddressesWithoutOne) {
    for (const OriginCase& test : originCases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(
            originText(originOf(QUrl(QString::fromUtf8(test.address))), ownHosts).toStdString(),
            test.origin);
    }
}
