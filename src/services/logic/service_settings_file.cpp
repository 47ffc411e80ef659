#include "service_settings_file.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
ServiceSettings unreadable(int error) {
    const QString why =
        error ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("not a regular file");
    ServiceSettings settings;
    settings.problems.push_back({SettingsProblem::Unreadable, 0, {}, {}, why, error});
    return settings;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};
} // namespace

ServiceSettings readServiceSettings(const QString& path, const ServiceRows& services) {
    // Not blocking: a FIFO in the file's place must not hold the start up.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return {};
        return unreadable(errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return unreadable(errno);
    if (!S_ISREG(status.st_mode))
        return unreadable(0);
    // One byte past the limit is enough to tell that the file is too large.
    QByteArray bytes(ServiceSettingsSizeLimit + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled,
                                   static_cast<std::size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return unreadable(errno);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return parseServiceSettings(bytes, services);
}
