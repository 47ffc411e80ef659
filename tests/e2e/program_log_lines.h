#pragma once

// Lines of the program's own log (PelorinProcess::logWhatItDoes) that the tests wait on.
inline constexpr char ShownFromTray[] = "pelorin.tray: shown from the tray";
inline constexpr char HiddenToTray[] = "pelorin.tray: hidden to the tray";
inline constexpr char IconActivated[] = "pelorin.tray: icon activated: "; // then how
inline constexpr char PageLoadStarted[] = "pelorin.page: load started: ";
inline constexpr char TabShown[] = "pelorin.page: tab shown: "; // then the page's name
inline constexpr char NewWindow[] = "pelorin.routing: new window ";
