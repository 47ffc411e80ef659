#include "web/frame/zoom_store.h"

#include "files/plain_file.h"
#include "web/zoom_steps.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {
// The file holds a line for each zoomed service; anything much larger is not the program's.
constexpr qsizetype SizeLimit = qsizetype(64) * 1024;
const QString Section = QStringLiteral("General");

using Entries = QList<std::pair<QString, QString>>; // key and value, in the file's order

// The key=value lines of the [General] section, where QSettings put keys without a group.
Entries parse(const QByteArray& bytes) {
    Entries entries;
    QString section = Section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.sliced(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (section == Section && equals > 0)
            entries.push_back({line.first(equals).trimmed(), line.sliced(equals + 1).trimmed()});
    }
    return entries;
}

QByteArray format(const Entries& entries) {
    if (entries.isEmpty())
        return {};
    QByteArray bytes = "[" + Section.toUtf8() + "]\n";
    for (const auto& [key, value] : entries)
        bytes += key.toUtf8() + '=' + value.toUtf8() + '\n';
    return bytes;
}

void sayDropped(const QString& why) {
    std::fprintf(stderr, "pelorin: the zoom is not kept: %s %s\n",
                 qPrintable(QDir::toNativeSeparators(ZoomStore::filePath())), qPrintable(why));
}

// The file's entries, or why they cannot be had.
std::optional<Entries> readEntries(QString* why = nullptr) {
    const PlainFileRead file = readPlainFile(ZoomStore::filePath(), SizeLimit);
    QString problem;
    if (file.status == PlainFileRead::Missing)
        return Entries();
    if (file.status == PlainFileRead::Unreadable)
        problem = file.error ? QStringLiteral("cannot be read (%1)")
                                   .arg(QString::fromLocal8Bit(std::strerror(file.error)))
                             : QStringLiteral("is not a regular file");
    else if (file.bytes.size() > SizeLimit)
        problem = QStringLiteral("is larger than %1 bytes").arg(SizeLimit);
    else
        return parse(file.bytes);
    if (why)
        *why = problem;
    return std::nullopt;
}

bool write(const Entries& entries) {
    const QString path = ZoomStore::filePath();
    if (!QDir().mkpath(QFileInfo(path).path())) {
        sayDropped(QStringLiteral("cannot be written (its folder cannot be made)"));
        return false;
    }
    // A new file renamed over the old one: a reader never sees half of it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(format(entries)) < 0 || !file.commit()) {
        sayDropped(QStringLiteral("cannot be written (%1)").arg(file.errorString()));
        return false;
    }
    return true;
}
} // namespace

namespace ZoomStore {
QString filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/zoom.conf");
}

double load(const QString& key) {
    const std::optional<Entries> entries = readEntries();
    double factor = 1.0;
    for (const auto& [stored, value] : entries.value_or(Entries())) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (stored == key) // the last one counts, as in QSettings
            factor = isNumber ? ZoomSteps::nearest(number) : 1.0;
    }
    return factor;
}

void save(const QString& key, double factor) {
    QString why;
    const std::optional<Entries> read = readEntries(&why);
    if (!read) {
        sayDropped(why);
        return;
    }
    Entries entries = *read;
    entries.removeIf([&](const auto& entry) { return entry.first == key; });
    if (std::abs(factor - 1.0) >= 0.001)
        entries.push_back({key, QString::number(factor)});
    if (entries != *read)
        write(entries);
}
} // namespace ZoomStore
