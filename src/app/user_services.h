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

// Says once what of the file was not taken and why: a line on stderr at once, and a message box
// once the message loop runs, over the main window when it is shown by then (a box shown
// before it would end up behind it); nothing when all was taken.
void tellOfIgnoredSettings(const UserServicesFile& file, QWidget& mainWindow);
