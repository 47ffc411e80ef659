#pragma once

#include <string>

// The X server a display name reaches, in one spelling: ":0.1" and "unix:0" are ":0", so that
// two copies can tell whether they run on the same one.
std::string displayServer(const std::string& display);
