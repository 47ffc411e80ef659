#include "web/download_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <algorithm>

namespace {
bool isTextDirectionControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

qsizetype utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

qsizetype utf8Length(const QString& text) {
    qsizetype length = 0;
    for (char32_t c : text.toUcs4())
        length += utf8Length(c);
    return length;
}

// text cut at a character boundary to at most bytes bytes of UTF-8.
QString cutToUtf8Length(const QString& text, qsizetype bytes) {
    QString cut;
    for (char32_t c : text.toUcs4()) {
        bytes -= utf8Length(c);
        if (bytes < 0)
            break;
        cut += QString::fromUcs4(&c, 1);
    }
    return cut;
}

// The extension is what follows the last dot, the dot with it; a leading dot starts no
// extension.
qsizetype extensionStart(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : name.size();
}

// stem and tail (the extension, or " (1)" and the extension) within the longest name: the stem
// is shortened, unless the tail alone leaves no room for it; then the whole is cut at the end.
QString fitted(const QString& stem, const QString& tail) {
    const qsizetype tailLength = utf8Length(tail);
    if (utf8Length(stem) + tailLength <= longestDownloadFileName)
        return stem + tail;
    if (tailLength >= longestDownloadFileName)
        return cutToUtf8Length(stem + tail, longestDownloadFileName);
    return cutToUtf8Length(stem, longestDownloadFileName - tailLength) + tail;
}

QString cleaned(const QString& name) {
    QString kept;
    for (char32_t c : name.toUcs4()) {
        if (QChar::category(c) != QChar::Other_Control && !isTextDirectionControl(c))
            kept += QString::fromUcs4(&c, 1);
    }
    const qsizetype lastSeparator = std::max(kept.lastIndexOf(u'/'), kept.lastIndexOf(u'\\'));
    QString base = kept.mid(lastSeparator + 1).trimmed();
    qsizetype start = 0;
    while (start < base.size() && (base[start] == u'.' || base[start].isSpace()))
        ++start;
    base = base.mid(start);
    const qsizetype extension = extensionStart(base);
    return fitted(base.left(extension), base.mid(extension));
}
} // namespace

QString safeDownloadFileName(const QString& pageName, const QUrl& address) {
    for (const QString& candidate : {pageName, address.fileName()}) {
        const QString name = cleaned(candidate);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("download");
}

QString printFileName(const QString& pageTitle, const QUrl& address) {
    QString title = pageTitle;
    title.replace(u'/', u'_').replace(u'\\', u'_');
    for (const QString& candidate : {title, address.host()}) {
        if (!cleaned(candidate).isEmpty())
            return cleaned(candidate + QStringLiteral(".pdf"));
    }
    return QStringLiteral("page.pdf");
}

QString unusedFileName(const QDir& folder, const QString& name) {
    const auto taken = [&](const QString& candidate) {
        const QFileInfo file(folder.filePath(candidate));
        // A dangling link is taken too: saving there would write where it points.
        return file.exists() || file.isSymLink();
    };
    if (!taken(name))
        return name;
    const qsizetype extension = extensionStart(name);
    const QString stem = name.left(extension);
    for (int number = 1; number < 10000; ++number) {
        const QString candidate =
            fitted(stem, QStringLiteral(" (%1)").arg(number) + name.mid(extension));
        if (!taken(candidate))
            return candidate;
    }
    // The save dialog still asks before it replaces anything.
    return name;
}
