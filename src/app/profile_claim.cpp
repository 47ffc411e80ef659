#include "profile_claim.h"

#include "program_name.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// Never through a link, which would create or lock a file elsewhere; without blocking, which a
// FIFO in its place would do. Not inherited by the engine's helper processes, which outlive a
// killed copy for a while. Read and write, else whichever the user may have: a lock needs
// neither.
int openLock(const std::filesystem::path& path) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int lock = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
    for (const int access : {O_RDONLY, O_WRONLY}) {
        if (lock < 0 && errno == EACCES)
            lock = ::open(path.c_str(), access | flags);
    }
    return lock;
}

std::string whyNot(int error) {
    return error == ELOOP ? "it is a symbolic link" : std::strerror(error);
}

std::string recordedDisplay(int lock) {
    char text[256] = {};
    const ssize_t length = ::pread(lock, text, sizeof text - 1, 0);
    std::string display(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    display.erase(display.find_last_not_of('\n') + 1);
    return display;
}

void recordDisplay(int lock, const std::string& display) {
    const std::string line = display + '\n';
    if (::ftruncate(lock, 0) == 0) [[maybe_unused]]
        const ssize_t written = ::pwrite(lock, line.data(), line.size(), 0);
}
} // namespace

std::filesystem::path programDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        return std::filesystem::path(dataHome) / ProgramName;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "") / ".local/share" / ProgramName;
}

namespace {
// The user's own runtime folder, as the session makes it: absolute, a folder of this user's
// that no one else may enter. Empty where there is none.
std::filesystem::path privateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/')
        return {};
    struct stat folder {};
    if (::lstat(runtime, &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        folder.st_uid != ::geteuid() || (folder.st_mode & 077) != 0)
        return {};
    return runtime;
}

ProfileClaim claimWithLock(const std::filesystem::path& path, const std::string& display) {
    const int lock = openLock(path);
    if (lock < 0) {
        return {ProfileClaim::Impossible,
                {},
                "cannot lock the profile with " + path.string() + " (" + whyNot(errno) +
                    "): not starting, so that no two copies share it"};
    }
    struct stat file {};
    if (::fstat(lock, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(lock);
        return {ProfileClaim::Impossible,
                {},
                "cannot lock the profile with " + path.string() +
                    " (not a plain file): not starting, so that no two copies share it"};
    }
    // No window was found, so the holder is either a copy still starting, which keeps the lock,
    // or one that was killed and is still being torn down, which lets it go in a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    do {
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            // Held, through the open descriptor, for the life of the process.
            recordDisplay(lock, display);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    ProfileClaim held{ProfileClaim::HeldByOther, recordedDisplay(lock), {}};
    ::close(lock);
    return held;
}
} // namespace

ProfileClaim claimProfileForThisCopy(const std::string& display) {
    const std::filesystem::path folder = programDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (std::filesystem::is_directory(folder, error))
        return claimWithLock(folder / "instance.lock", display);
    // With no folder for the profile each copy runs off the record, yet two copies on two
    // displays would still be two tray icons and two windows for one user: the lock goes in
    // the user's runtime folder then, where no other user can hold it.
    const std::filesystem::path runtime = privateRuntimeFolder();
    if (runtime.empty())
        return {};
    return claimWithLock(runtime / (std::string(ProgramName) + "-instance.lock"), display);
}
