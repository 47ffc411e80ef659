#pragma once

#include <string>

// What the fake server sees requested when the mail and calendar pages load their start
// addresses: the path with its query.
inline const std::string mailTarget = "/mail?hl=zh-CN";
inline const std::string calendarTarget = "/calendar/render";
