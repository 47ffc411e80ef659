#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

// The files under folder (itself or any depth below it) that this process holds open, as the
// kernel names them: real paths, symbolic links resolved. Files in the subfolders named in
// skipped (directly under folder) do not count.
QStringList filesOpenUnder(const QString& folder, const QStringList& skipped = {});

// Waits until this process holds no file under folder open but in skipped, at most limit;
// whether it got there. The caller's thread sleeps meanwhile: nothing of its own runs.
bool waitUntilNoFileOpenUnder(const QString& folder, std::chrono::milliseconds limit,
                              const QStringList& skipped = {});
