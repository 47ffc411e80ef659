#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// One of the five services: the components that show it (by name), its captions, the address
// its page opens first, the prefix by which a new-window request is known to be its own,
// whether its page's title carries a count of unread things for the tray, and whether its page
// may sleep after a while hidden (nothing on it is waited for: no count, no reminder).
struct ServiceEntry {
    std::string pageName;
    std::string browserName;
    std::string settingsSection; // its section in the user's services.conf
    std::u16string tabCaption;
    std::string menuItemName;
    std::string menuCaption;
    std::string showHandler;
    std::string startAddress;                    // 8-bit, handed to the browser
    std::optional<std::u16string> routingPrefix; // 16-bit, compared with request addresses
    std::optional<int> routingOrder;
    bool titleCountsUnread;
    bool sleepsWhileHidden;

    bool operator==(const ServiceEntry&) const = default;
};

inline constexpr std::size_t ServiceCount = 5;
using ServiceRows = std::array<ServiceEntry, ServiceCount>;

// The five services as the program was built with them, in page order: mail, calendar, feed
// reader, translation, task list.
ServiceRows BuiltInServiceTable();

// The services of this run: the built-in table, or the one given to UseServiceTable.
const ServiceRows& ServiceTable();

// Makes table the one of this run. Only before anything has read ServiceTable(): what was
// made from it (the window, the routing order, the hosts) would not follow; std::logic_error
// after.
void UseServiceTable(ServiceRows table);

// The routed services in the order the router tests them.
std::vector<const ServiceEntry*> ServicesInRoutingOrder();
