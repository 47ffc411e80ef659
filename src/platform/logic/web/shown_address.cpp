#include "web/shown_address.h"

#include "web/shown_host.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace {
bool drawsNothingOrReorders(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format: // the bidi controls, zero-width characters, U+FEFF, tags
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    // Letters and marks that show as blanks.
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || c == 0x2800 || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || c == 0xFFFC ||
           (c >= 0xE0100 && c <= 0xE01EF);
}
} // namespace

QString shownAddress(const QUrl& address, const QStringList& ownHosts) {
    // QUrl would decode a look-alike host again.
    const bool hostInUnicode = shownHost(address.host(), ownHosts) == address.host();
    const QString display = hostInUnicode
                                ? address.toDisplayString()
                                : address.toString(QUrl::RemovePassword | QUrl::EncodeUnicode);
    QString shown;
    for (char32_t c : display.toUcs4()) {
        // Not QString::fromUcs4(), which drops a U+FEFF as a byte-order mark.
        const QString character = QStringView(QChar::fromUcs4(c)).toString();
        shown += drawsNothingOrReorders(c)
                     ? QString::fromLatin1(character.toUtf8().toPercentEncoding())
                     : character;
    }
    return shown;
}
