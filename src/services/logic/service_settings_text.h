#pragma once

#include "service_settings.h"

#include <QString>
#include <vector>

// What was not taken of the services file at path, and why, in one line for the terminal
// ("pelorin: …", without its line end): the first ten problems named, the rest counted. Empty
// when nothing was wrong.
QString settingsProblemsLine(const QString& path, const std::vector<SettingsProblem>& problems);

// The same for the user's eyes, in the interface's Chinese, one line for each problem named.
QString settingsProblemsText(const QString& path, const std::vector<SettingsProblem>& problems);
