#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh home for one child process, so that its profile starts empty and nothing leaks
// between tests. Removed with the object.
class ScratchHome {
public:
    ScratchHome();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString homePath() const; // HOME; the XDG folders are beside it

    // The current environment with HOME, the XDG folders and PATH (bin/ first) pointed here.
    QProcessEnvironment environment() const;

    // bin/xdg-open that appends a line with its arguments per call to xdg-open.log, and lists
    // the descriptors and the held and ignored signals it was given in xdg-open.fds.
    void installRecordingXdgOpen();
    QStringList recordedXdgOpenCalls() const;
    // The descriptors the last call was started with beyond stdin, stdout and stderr (other
    // than the shell's own of the script), each as "N -> what it is open on", and its
    // "SigBlk:" and "SigIgn:" lines when it was started with signals held or ignored.
    QStringList recordedXdgOpenDescriptors() const;
    void clearRecordedXdgOpenCalls() const;

private:
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};
