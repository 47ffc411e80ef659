#pragma once

#include <QString>
#include <memory>

class QWebEngineProfile;

// The profile stored under name, or, when its folder cannot be written (no such folder can be
// made, it is read-only, or the disk is full), one off the record, said once in one line on
// stderr and in a box that names the folder and why: the program runs all the same, but
// sign-ins and cookies are not kept. The engine
// given a folder it cannot write keeps trying, and its shutdown then waits seconds for it.
std::unique_ptr<QWebEngineProfile> storedProfileOrOffTheRecord(const QString& name);
