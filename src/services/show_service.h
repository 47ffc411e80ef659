#pragma once

struct ServiceEntry;
class TNxPageControl;
class TNxTabSheet;
class TEmbeddedWB;
class TCoolTrayIcon;

// The components that show one service on the main form.
struct ServiceView {
    TNxTabSheet& page;
    TEmbeddedWB& browser;
};

// Opens a service's start address the first time (the browser's Tag records that the request
// was made) and makes its page the active one; the window stays as it is.
void ChooseService(const ServiceEntry& entry, const ServiceView& view, TNxPageControl& pageControl);

// Brings a service into view: chooses it, and brings the main window back from the tray.
void ShowService(const ServiceEntry& entry, const ServiceView& view, TNxPageControl& pageControl,
                 TCoolTrayIcon& trayIcon);
