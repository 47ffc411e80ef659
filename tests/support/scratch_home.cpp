#include "scratch_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {
const QStringList kFolders = {"home", "config", "data", "cache", "runtime", "bin"};
}

ScratchHome::ScratchHome() {
    for (const QString& folder : kFolders) {
        QDir(path()).mkpath(folder);
    }
    // Qt refuses an XDG_RUNTIME_DIR that others could read.
    QFile::setPermissions(filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ScratchHome::homePath() const {
    return filePath("home");
}

QProcessEnvironment ScratchHome::environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", homePath());
    environment.insert("XDG_CONFIG_HOME", filePath("config"));
    environment.insert("XDG_DATA_HOME", filePath("data"));
    environment.insert("XDG_CACHE_HOME", filePath("cache"));
    environment.insert("XDG_RUNTIME_DIR", filePath("runtime"));
    environment.insert("PATH", filePath("bin") + ':' + environment.value("PATH", "/usr/bin:/bin"));
    return environment;
}

void ScratchHome::installRecordingXdgOpen() {
    const QString script = filePath("bin/xdg-open");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    // The log's place is found from the script's own, so no path is quoted into it.
    // ls lists the shell's descriptors from outside it, as they were at its start: in a
    // subshell, whose redirection the shell itself never makes (it would keep its stdout on a
    // descriptor of its own meanwhile).
    QTextStream(&file) << "#!/bin/sh\n"
                          "(ls -l /proc/$$/fd) > \"$(dirname \"$0\")/../xdg-open.fds\"\n"
                          "grep -E '^Sig(Blk|Ign):' /proc/$$/status >> "
                          "\"$(dirname \"$0\")/../xdg-open.fds\"\n"
                          "printf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/../xdg-open.log\"\n";
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void ScratchHome::clearRecordedXdgOpenCalls() const {
    QFile::remove(filePath("xdg-open.log"));
}

QStringList ScratchHome::recordedXdgOpenDescriptors() const {
    QFile file(filePath("xdg-open.fds"));
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("no list of descriptors")};
    static const QRegularExpression entry(QStringLiteral(" (\\d+) -> (.*)$"));
    const QString script = QFileInfo(filePath("bin/xdg-open")).canonicalFilePath();
    QStringList inherited;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith(QLatin1String("Sig"))) {
            if (line.section(u'\t', 1).toULongLong(nullptr, 16) != 0)
                inherited.push_back(line);
            continue;
        }
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch() || match.captured(1).toInt() <= 2 ||
            QFileInfo(match.captured(2)).canonicalFilePath() == script)
            continue;
        inherited.push_back(match.captured(1) + " -> " + match.captured(2));
    }
    return inherited;
}

QStringList ScratchHome::recordedXdgOpenCalls() const {
    QFile file(filePath("xdg-open.log"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}
