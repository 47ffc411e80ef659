#include "web/popup_rule.h"

#include <QRect>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
const QStringList sessionHosts = {"mail.example.org", "accounts.example.org"};

struct PopupCase {
    const char* what;
    const char* url;
    bool userInitiated;
    bool asksForWindowFeatures;
    bool expected;
};

const PopupCase popupCases[] = {
    {"a clicked popup elsewhere", "https://other.example/oauth", true, true, true},
    {"a clicked link to a session host", "http://mail.example.org/print", true, false, true},
    {"https on a session host", "https://accounts.example.org/signin", true, false, true},
    {"a session host in capitals", "http://ACCOUNTS.example.org/", true, false, true},
    {"a session host with a port", "http://mail.example.org:8080/x", true, false, true},
    {"a clicked link elsewhere", "http://other.example/", true, false, false},
    {"a host that only ends like one", "http://evilmail.example.org/", true, false, false},
    {"a session host's subdomain", "http://x.mail.example.org/", true, false, false},
    {"a scripted popup", "http://other.example/", false, true, false},
    {"a scripted window on a session host", "http://mail.example.org/", false, false, false},
    {"a clicked empty popup the page fills", "", true, true, true},
    {"a clicked empty window", "", true, false, false},
    {"another program's scheme as a popup", "mailto:a@mail.example.org", true, true, false},
    {"another program's scheme", "ftp://mail.example.org/", true, false, false},
    {"a data popup", "data:text/html,x", true, true, true},
};
} // namespace

TEST(PopupRule, OpensOnAClickForAPopupOrASessionHost) {
    for (const PopupCase& test : popupCases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(opensInPopup(QUrl(QString::fromLatin1(test.url)), test.userInitiated,
                               test.asksForWindowFeatures, sessionHosts),
                  test.expected);
    }
}

TEST(PopupRule, TakesTheRequestedSizeOnlyWhenItFitsAndIsUsable) {
    const QRect screen(0, 0, 1280, 1024);
    struct SizeCase {
        const char* what;
        QRect requested;
        QSize expected;
    } cases[] = {
        {"as asked", QRect(10, 20, 500, 400), QSize(500, 400)},
        {"nothing asked", QRect(), DefaultPopupSize},
        {"too small", QRect(0, 0, 50, 40), DefaultPopupSize},
        {"wider than the screen", QRect(0, 0, 5000, 400), DefaultPopupSize},
        {"taller than the screen", QRect(0, 0, 500, 4000), DefaultPopupSize},
        {"the whole screen", QRect(0, 0, 1280, 1024), QSize(1280, 1024)},
    };
    for (const SizeCase& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(popupSize(test.requested, screen), test.expected);
    }
}
