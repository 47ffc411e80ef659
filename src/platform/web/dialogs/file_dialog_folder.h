#pragma once

#include <QString>

// Where the file dialogs a page leads to open: the user's download folder, made when missing,
// else the home folder. Never the working folder, where a dialog without one, or with one that
// does not exist, would open.
QString fileDialogFolder();
