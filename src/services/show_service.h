#pragma once

struct ServiceEntry;
class TComponent;
class TNxPageControl;
class TCoolTrayIcon;

// Brings a service into view: opens its start address the first time (the browser's Tag
// records that the request was made), makes its page the active one, and brings the main
// window back from the tray. The page and browser are found among the owner's components.
void ShowService(const ServiceEntry& entry, const TComponent& owner, TNxPageControl& pageControl,
                 TCoolTrayIcon& trayIcon);
