#include "route_new_window.h"
#include "service_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Any sequence of 16-bit units as a new-window address: the router must never crash, must set
// Cancel to true exactly when it activates a page, and must only activate the service whose
// prefix the address really begins with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string url(size / 2, u'\0');
    std::memcpy(url.data(), data, url.size() * 2);
    WordBool Cancel = 7;
    int activations = 0;
    RouteNewWindow(url, Cancel, [&](const ServiceEntry& entry) {
        ++activations;
        if (Cancel != WordTrue || !entry.routingPrefix || url.compare(0, entry.routingPrefix->size(), *entry.routingPrefix) != 0)
            __builtin_trap();
    });
    if ((activations == 0) != (Cancel == 7) || activations > 1)
        __builtin_trap();
    return 0;
}
