#pragma once

#include <filesystem>
#include <string>

// The folder of the program's own data, where the web engine keeps the profile: as Qt finds
// it for the application, from XDG_DATA_HOME or HOME once settleUserFolders has run.
std::filesystem::path programDataFolder();

// What a start found when it claimed the profile.
struct ProfileClaim {
    enum Outcome {
        Claimed,     // this copy holds it until the process ends
        HeldByOther, // another copy does; heldOnDisplay is its display when it said one
        Impossible,  // no lock can be had there; problem says why
    };
    Outcome outcome = Claimed;
    std::string heldOnDisplay;
    std::string problem;
};

// Claims the profile for this copy with a lock in its folder, held until the process ends
// (a killed copy's lock goes with it), and records this copy's display in it. Two starts at the
// same moment both find no window, and only one may go on, or one copy's cookies are lost.
// Where the folder cannot be made, the lock is taken in the user's runtime folder instead
// (XDG_RUNTIME_DIR; without one the start goes ahead); a lock that is there and cannot be taken
// (a folder, a link, unreadable) is Impossible.
ProfileClaim claimProfileForThisCopy(const std::string& display);
