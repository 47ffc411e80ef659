#include "show_service.h"

#include "service_table.h"
#include "tabs/t_nx_page_control.h"
#include "tray/t_cool_tray_icon.h"
#include "web/browser/t_embedded_wb.h"

void ChooseService(const ServiceEntry& entry, const ServiceView& view,
                   TNxPageControl& pageControl) {
    if (view.browser.Tag == 0) {
        view.browser.NavigateTo(entry.startAddress);
        // Only once the request was made: a failed one is asked again at the next show.
        view.browser.Tag = 1;
    }
    pageControl.setActivePage(&view.page);
}

void ShowService(const ServiceEntry& entry, const ServiceView& view, TNxPageControl& pageControl,
                 TCoolTrayIcon& trayIcon) {
    ChooseService(entry, view, pageControl);
    trayIcon.ShowFromTray();
}
