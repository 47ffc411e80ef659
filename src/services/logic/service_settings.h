#pragma once

#include "service_table.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What the user's services.conf may change of a service; what it leaves out stays built in.
struct ServiceOverride {
    std::optional<QString> caption;
    std::optional<QString> address;
    std::optional<QString> routingPrefix;
};

// Something of the file that was not taken, and why.
struct SettingsProblem {
    enum Kind {
        Unreadable,     // error: errno, 0 for a path that is no regular file; detail: why
        TooLarge,       // detail: the size limit in bytes
        NotUtf8,        // line: the first line that is not
        NotASetting,    // a line that is neither "[section]" nor "key=value" nor a comment
        OutsideSection, // key: a setting before the first section
        UnknownSection, // section
        UnknownKey,     // section, key
        EmptyCaption,   // section
        NotWebAddress,  // section, key, detail: the value, not http or https
        BadWebAddress,  // section, key, detail: the value, http or https but not well formed
    };
    Kind kind;
    int line = 0; // 1-based; 0 for the whole file
    QString section;
    QString key;
    QString detail;
    int error = 0;

    bool operator==(const SettingsProblem&) const = default;
};

struct ServiceSettings {
    std::array<ServiceOverride, ServiceCount> services; // in the service table's row order
    std::vector<SettingsProblem> problems;              // in the file's order
};

// What is wrong with a value given as a web address.
struct AddressFault {
    enum Kind {
        None,         // an http or https address with a host
        NotWeb,       // another scheme, or none
        NoHost,       // "https://"
        BadPort,      // not a number from 0 to 65535
        BadHost,      // characters a host name may not have, an unclosed "["
        BadCharacter, // in the user name, path, query or fragment
    };
    Kind kind = None;
    QString character; // for BadCharacter, the one refused, when it is known
    QString reason;    // what QUrl said, in English; empty for None, NotWeb and NoHost
};
AddressFault addressFault(const QString& value);

// The largest services.conf read; a larger one is ignored as a whole.
inline constexpr qsizetype ServiceSettingsSizeLimit = qsizetype(64) * 1024;

// Reads the file's bytes: UTF-8 INI lines, "[section]" (one per service, named as the table's
// settingsSection), "key=value" (caption, address, routing-prefix), blank lines, and comments
// that start with ";" or "#". Blanks around keys and values are dropped, as are double quotes
// around a whole value. A file that is too large or not UTF-8 is ignored as a whole; of any
// other, only what is wrong.
ServiceSettings parseServiceSettings(QByteArrayView bytes, const ServiceRows& services);

// The table with what settings change of it. A service whose address changed and that was given
// no routing prefix routes on the new address's origin ("https://host[:port]/"), unless it
// never routed (the task list), which routes only on a prefix of its own; one that routes for
// the first time does so after all the others.
ServiceRows applyServiceSettings(ServiceRows table, const ServiceSettings& settings);
