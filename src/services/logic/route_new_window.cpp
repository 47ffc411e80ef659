#include "route_new_window.h"

#include "service_table.h"

const ServiceEntry* routeTarget(std::u16string_view bstrUrl) {
    for (const ServiceEntry* entry : ServicesInRoutingOrder()) {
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
