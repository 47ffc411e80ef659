#pragma once

#include <optional>
#include <string>

// Settles the folders everything after it reads from the environment (the program's lock, Qt's
// standard paths, the web engine's profile and cache) on one base, by the XDG base-directory
// rules: a relative XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME or XDG_STATE_HOME is invalid
// and dropped, and a HOME that is unset or relative becomes the home in the user's password
// entry. Returns what is wrong when no absolute home can be had.
std::optional<std::string> settleUserFolders();
