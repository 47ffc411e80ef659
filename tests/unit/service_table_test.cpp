#include "service_hosts.h"
#include "service_table.h"

#include <QString>
#include <gtest/gtest.h>

namespace {
struct ExpectedRow {
    const char* page;
    const char* browser;
    const char* section;
    std::u16string tabCaption;
    const char* menuItem;
    const char* menuCaption;
    const char* handler;
    std::string startAddress;
    std::optional<std::u16string> prefix;
    std::optional<int> order;
    bool countsUnread; // a translation's title is the text's, not a count
    bool sleeps;       // nothing on a translation page is waited for while it is hidden
};

std::u16string u16(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

std::vector<ExpectedRow> expectedRows() {
    const std::string mail = std::string("http://") + MailHost;
    const std::string calendar = std::string("http://") + PortalHost + "/calendar/render";
    const std::string reader = std::string("http://") + PortalHost + "/reader/view/?tab=cy";
    const std::string translate = std::string("http://") + TranslateHost + "/translate_t";
    return {
        {"tsGMail", "EmbeddedWB1", "mail", u"GMail", "GMail1", "GMail", "tsGMailShow",
         mail + "/mail?hl=zh-CN", u16(mail), 3, true, false},
        {"tsCalendar", "EmbeddedWB2", "calendar", u"日历", "N1", "日历", "tsCalendarShow", calendar,
         u16(calendar), 1, true, false},
        {"tsRSS", "EmbeddedWB3", "reader", u"阅读器", "N2", "阅读器", "tsRSSShow", reader,
         u16(reader), 2, true, false},
        {"tsTranslate", "EmbeddedWB4", "translate", u"在线翻译", "N5", "在线翻译",
         "tsTranslateShow", translate, u16(translate), 4, false, true},
        {"tsGTD", "EmbeddedWB5", "tasks", u"GTD", "GTD1", "GTD", "tsGTDShow",
         std::string("http://") + TaskListHost, std::nullopt, std::nullopt, true, false},
    };
}
} // namespace

TEST(ServiceTable, HoldsTheFiveServicesInPageOrder) {
    const auto expected = expectedRows();
    ASSERT_EQ(ServiceTable().size(), expected.size());
    for (size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE(expected[row].page);
        const ServiceEntry& entry = ServiceTable()[row];
        EXPECT_EQ(entry.pageName, expected[row].page);
        EXPECT_EQ(entry.browserName, expected[row].browser);
        EXPECT_EQ(entry.settingsSection, expected[row].section);
        EXPECT_EQ(entry.tabCaption, expected[row].tabCaption);
        EXPECT_EQ(entry.menuItemName, expected[row].menuItem);
        EXPECT_EQ(entry.menuCaption, expected[row].menuCaption);
        EXPECT_EQ(entry.showHandler, expected[row].handler);
        EXPECT_EQ(entry.startAddress, expected[row].startAddress);
        EXPECT_EQ(entry.routingPrefix, expected[row].prefix);
        EXPECT_EQ(entry.routingOrder, expected[row].order);
        EXPECT_EQ(entry.titleCountsUnread, expected[row].countsUnread);
        EXPECT_EQ(entry.sleepsWhileHidden, expected[row].sleeps);
    }
}

TEST(ServiceTable, WithoutAChosenTableTheRunsTableIsTheBuiltInOne) {
    EXPECT_TRUE(ServiceTable() == BuiltInServiceTable());
}

// A sleeping page stops its scripts: a count it should bring to the tray would stop coming.
TEST(ServiceTable, NoServiceWhoseTitleCountsForTheTraySleeps) {
    for (const ServiceEntry& entry : ServiceTable())
        EXPECT_FALSE(entry.titleCountsUnread && entry.sleepsWhileHidden) << entry.pageName;
}

TEST(ServiceTable, TabAndMenuCaptionsAreTheSameText) {
    for (const ServiceEntry& entry : ServiceTable())
        EXPECT_EQ(entry.tabCaption, QString::fromStdString(entry.menuCaption).toStdU16String());
}

TEST(ServiceTable, AllStartAddressesArePlainHttp) {
    for (const ServiceEntry& entry : ServiceTable())
        EXPECT_TRUE(entry.startAddress.starts_with("http://")) << entry.startAddress;
}

TEST(ServiceTable, RoutingOrderIsCalendarReaderMailTranslation) {
    std::vector<std::string> pages;
    for (const ServiceEntry* entry : ServicesInRoutingOrder())
        pages.push_back(entry->pageName);
    EXPECT_EQ(pages, (std::vector<std::string>{"tsCalendar", "tsRSS", "tsGMail", "tsTranslate"}));
}
