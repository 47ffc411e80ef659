#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

// The files under folder (itself or any depth below it) that this process holds open, as the
// kernel names them: real paths, symbolic links resolved.
QStringList filesOpenUnder(const QString& folder);

// Waits until this process holds no file under folder open, at most limit; whether it got there.
// The caller's thread sleeps meanwhile: nothing of its own runs.
bool waitUntilNoFileOpenUnder(const QString& folder, std::chrono::milliseconds limit);
