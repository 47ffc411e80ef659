#pragma once

#include <QByteArray>
#include <QString>

// A settings file of the user's as read: only a regular file, opened without blocking (a FIFO
// in its place must not hold the program up), and no more than one byte past the size limit,
// so that the caller can tell a file that is too large.
struct PlainFileRead {
    enum Status {
        Read,       // bytes holds the file, or its first limit + 1 bytes
        Missing,    // nothing at the path: no problem
        Unreadable, // no permission, a loop of symbolic links, a folder or other non-file
    };
    Status status = Missing;
    int error = 0; // errno for Unreadable; 0 for a path that is no regular file
    QByteArray bytes;
};

PlainFileRead readPlainFile(const QString& path, qsizetype limit);
