#include "show_service.h"

#include "service_table.h"
#include "t_cool_tray_icon.h"
#include "t_embedded_wb.h"
#include "t_nx_page_control.h"
#include "t_nx_tab_sheet.h"

void ShowService(const ServiceEntry& entry, const TComponent& owner, TNxPageControl& pageControl,
                 TCoolTrayIcon& trayIcon) {
    auto& browser = owner.component<TEmbeddedWB>(entry.browserName);
    if (browser.Tag == 0) {
        browser.NavigateTo(entry.startAddress);
        // Only once the request was made: a failed one is asked again at the next show.
        browser.Tag = 1;
    }
    pageControl.setActivePage(&owner.component<TNxTabSheet>(entry.pageName));
    trayIcon.ShowFromTray();
}
