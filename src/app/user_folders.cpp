#include "user_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}
} // namespace

std::optional<std::string> settleUserFolders() {
    for (const char* variable :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const char* value = std::getenv(variable);
        if (value && !isAbsolute(value))
            unsetenv(variable);
    }
    if (isAbsolute(std::getenv("HOME")))
        return std::nullopt;
    // Qt would take "/" for a missing HOME, and the working folder's path for a relative one.
    const passwd* entry = getpwuid(getuid());
    struct stat folder {};
    if (!entry || !isAbsolute(entry->pw_dir) || ::stat(entry->pw_dir, &folder) != 0 ||
        !S_ISDIR(folder.st_mode))
        return "no home folder: HOME is not an absolute path and the user's password entry "
               "names no folder";
    setenv("HOME", entry->pw_dir, 1);
    return std::nullopt;
}
