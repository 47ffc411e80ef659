#include "service_settings_file.h"

#include "files/plain_file.h"

#include <cstring>

ServiceSettings readServiceSettings(const QString& path, const ServiceRows& services) {
    const PlainFileRead file = readPlainFile(path, ServiceSettingsSizeLimit);
    switch (file.status) {
    case PlainFileRead::Missing:
        return {};
    case PlainFileRead::Unreadable: {
        const QString why = file.error ? QString::fromLocal8Bit(std::strerror(file.error))
                                       : QStringLiteral("not a regular file");
        ServiceSettings settings;
        settings.problems.push_back({SettingsProblem::Unreadable, 0, {}, {}, why, file.error});
        return settings;
    }
    case PlainFileRead::Read:
        break;
    }
    return parseServiceSettings(file.bytes, services);
}
