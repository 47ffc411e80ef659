#include "service_table.h"

#include "service_hosts.h"

#include <algorithm>
#include <stdexcept>

namespace {
std::string http(const std::string& hostAndPath) {
    return "http://" + hostAndPath;
}

std::u16string ascii16(const std::string& text) {
    return {text.begin(), text.end()};
}

std::optional<ServiceRows>& chosenTable() {
    static std::optional<ServiceRows> chosen;
    return chosen;
}

bool& tableWasRead() {
    static bool read = false;
    return read;
}
} // namespace

ServiceRows BuiltInServiceTable() {
    const std::string mailStart = http(std::string(MailHost) + "/mail?hl=zh-CN");
    const std::string calendarStart = http(std::string(PortalHost) + "/calendar/render");
    const std::string readerStart = http(std::string(PortalHost) + "/reader/view/?tab=cy");
    const std::string translateStart = http(std::string(TranslateHost) + "/translate_t");
    return {{
        {"tsGMail", "EmbeddedWB1", "mail", u"GMail", "GMail1", "GMail", "tsGMailShow", mailStart,
         ascii16(http(MailHost)), 3, true, false},
        {"tsCalendar", "EmbeddedWB2", "calendar", u"日历", "N1", "日历", "tsCalendarShow",
         calendarStart, ascii16(calendarStart), 1, true, false},
        {"tsRSS", "EmbeddedWB3", "reader", u"阅读器", "N2", "阅读器", "tsRSSShow", readerStart,
         ascii16(readerStart), 2, true, false},
        {"tsTranslate", "EmbeddedWB4", "translate", u"在线翻译", "N5", "在线翻译",
         "tsTranslateShow", translateStart, ascii16(translateStart), 4, false, true},
        {"tsGTD", "EmbeddedWB5", "tasks", u"GTD", "GTD1", "GTD", "tsGTDShow", http(TaskListHost),
         std::nullopt, std::nullopt, true, false},
    }};
}

const ServiceRows& ServiceTable() {
    tableWasRead() = true;
    static const ServiceRows table = chosenTable() ? *chosenTable() : BuiltInServiceTable();
    return table;
}

void UseServiceTable(ServiceRows table) {
    if (tableWasRead())
        throw std::logic_error("the service table was chosen after it was read");
    chosenTable() = std::move(table);
}

std::vector<const ServiceEntry*> ServicesInRoutingOrder() {
    std::vector<const ServiceEntry*> routed;
    for (const ServiceEntry& entry : ServiceTable()) {
        if (entry.routingPrefix && entry.routingOrder)
            routed.push_back(&entry);
    }
    std::sort(routed.begin(), routed.end(), [](const ServiceEntry* a, const ServiceEntry* b) {
        return *a->routingOrder < *b->routingOrder;
    });
    return routed;
}
