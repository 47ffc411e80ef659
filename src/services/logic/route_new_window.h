#pragma once

#include "shell/win_types.h"

#include <string>
#include <string_view>

struct ServiceEntry;

// The service whose routing prefix a new-window address begins with, testing the prefixes in
// routing order; exact, case-sensitive, on 16-bit units, with no normalisation. nullptr for
// none (the task list is never a target).
const ServiceEntry* routeTarget(std::u16string_view bstrUrl);

// A new-window request for one of the program's own services is cancelled and that service is
// returned, for the caller to activate its page; Cancel is set before anything else happens.
// Any other request is left untouched and nullptr returned.
const ServiceEntry* RouteNewWindow(const std::u16string& bstrUrl, WordBool& Cancel);
