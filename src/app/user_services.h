#pragma once

#include "service_settings.h"

#include <QString>
#include <vector>

class QWidget;

// The user's services file, as this run read it.
struct UserServicesFile {
    QString path;
    std::vector<SettingsProblem> problems; // what of it was not taken
};

// Where the user's services file is: services.conf beside zoom.conf, in the program's folder
// under the XDG config folder. Needs the application named.
QString userServicesPath();

// Reads the user's services file and makes the service table of this run from it and the
// built-in one: before anything reads the table.
UserServicesFile useUserServices();

// Says once what of the file was not taken and why: a line on stderr and a message box over
// window (none: on its own); nothing when all was taken.
void tellOfIgnoredSettings(const UserServicesFile& file, QWidget* window);
