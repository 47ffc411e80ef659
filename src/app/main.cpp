#include "display_name.h"
#include "fault_restart.h"
#include "held_signals.h"
#include "profile_claim.h"
#include "restart_arguments.h"
#include "shell/find_window.h"
#include "single_instance_guard.h"
#include "user_folders.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {
// The application with the web engine lives in a module loaded only once the guard has let
// the start go ahead, so that a second start costs no more than one look at the window tree.
std::filesystem::path applicationModulePath() {
    std::error_code error;
    const auto directory = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (const char* relative : {PELORIN_MODULE_BESIDE, PELORIN_MODULE_INSTALLED}) {
        const auto candidate = directory / relative;
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return directory / PELORIN_MODULE_INSTALLED;
}

// Loaded in the run's own process, so that the watching one stays as small as the launcher.
template <typename Entry> Entry moduleEntry(const char* name) {
    const std::string module = applicationModulePath().string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = handle ? reinterpret_cast<Entry>(dlsym(handle, name)) : nullptr;
    if (!entry)
        std::fprintf(stderr, "pelorin: cannot load %s: %s\n", module.c_str(), dlerror());
    return entry;
}
} // namespace

int main(int argc, char** argv) {
    holdBackTerminationSignals();
    if (const auto problem = settleUserFolders()) {
        std::fprintf(stderr, "pelorin: %s\n", problem->c_str());
        return 1;
    }
    try {
        if (anotherCopyIsRunning())
            return 0;
    } catch (const EDisplayUnavailable& error) {
        std::fprintf(stderr, "pelorin: %s\n", error.what());
        return 1;
    }
    const char* displayVariable = std::getenv("DISPLAY");
    const std::string display = displayServer(displayVariable ? displayVariable : "");
    const ProfileClaim claim = claimProfileForThisCopy(display);
    if (claim.outcome == ProfileClaim::Impossible) {
        std::fprintf(stderr, "pelorin: %s\n", claim.problem.c_str());
        return 1;
    }
    if (claim.outcome == ProfileClaim::HeldByOther) {
        // On this display the other copy's window is about to show, or it is on its way out:
        // a second start stays silent. On another one, this start would seem to do nothing.
        if (!claim.heldOnDisplay.empty() && claim.heldOnDisplay != display)
            std::fprintf(stderr, "pelorin: Pelorin already runs on display %s for this user\n",
                         claim.heldOnDisplay.c_str());
        return 0;
    }
    FaultRestart how;
    how.run = [](std::vector<std::string>& arguments, WatchedRun* watch) {
        const auto entry = moduleEntry<RunApplicationEntry>("pelorin_run_application");
        std::vector<char*> pointers = argumentPointers(arguments);
        return entry ? entry(static_cast<int>(arguments.size()), pointers.data(), watch) : 1;
    };
    how.tellOfRepeatedFault = [](std::vector<std::string>& arguments) {
        const auto entry = moduleEntry<TellOfRepeatedFaultEntry>("pelorin_tell_of_repeated_fault");
        std::vector<char*> pointers = argumentPointers(arguments);
        if (entry)
            entry(static_cast<int>(arguments.size()), pointers.data());
    };
    how.whyNotAgain = []() -> std::string {
        try {
            anotherCopyIsRunning();
            return {};
        } catch (const EDisplayUnavailable& error) {
            return error.what();
        }
    };
    return runRestartingAfterFaults({argv, argv + argc}, how);
}
