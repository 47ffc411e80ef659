#include "route_new_window.h"

#include "service_table.h"

#include <vector>

const ServiceEntry* routeTarget(std::u16string_view bstrUrl) {
    // The table is fixed, and so is the order: put together once, not for every request.
    static const std::vector<const ServiceEntry*> routingOrder = ServicesInRoutingOrder();
    for (const ServiceEntry* entry : routingOrder) {
        if (bstrUrl.starts_with(*entry->routingPrefix))
            return entry;
    }
    return nullptr;
}

const ServiceEntry* RouteNewWindow(const std::u16string& bstrUrl, WordBool& Cancel) {
    const ServiceEntry* target = routeTarget(bstrUrl);
    if (target)
        Cancel = WordTrue;
    return target;
}
