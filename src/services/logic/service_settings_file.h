#pragma once

#include "service_settings.h"

#include <QString>

// Reads the user's services file at path, no more than one byte past the size limit, and never
// writes it. A file that is not there changes nothing and is no problem; one that cannot be
// read (no permission, a loop of symbolic links, a folder or other non-file) is one.
ServiceSettings readServiceSettings(const QString& path, const ServiceRows& services);
