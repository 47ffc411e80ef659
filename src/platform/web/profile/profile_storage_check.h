#pragma once

class QWebEngineProfile;

// Says once, in one line on stderr, when the profile's folder cannot be written (no such
// folder can be made, it is read-only, or the disk is full): the program runs all the same,
// but sign-ins and cookies are not kept.
void warnWhenProfileCannotBeStored(const QWebEngineProfile& profile);
