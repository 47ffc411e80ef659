#include "web/dialogs/dialog_text.h"

#include "web/shortened_text.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace {
QStringList lines(const QString& paragraph, const QFont& font, int width) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList broken;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        broken << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return broken.isEmpty() ? QStringList{QString()} : broken;
}
} // namespace

QString elidedInTheMiddle(const QString& text, qsizetype maxCharacters) {
    if (text.size() <= maxCharacters)
        return text;
    const qsizetype kept = maxCharacters - 1;
    const qsizetype head = characterStartAtOrBefore(text, kept - kept / 3);
    const qsizetype tail = characterStartAtOrBefore(text, text.size() - kept / 3);
    return text.left(head) + QStringLiteral("…") + text.mid(tail);
}

QString wrappedToWidth(const QString& text, const QFont& font, int width) {
    QStringList broken;
    for (const QString& paragraph : text.split(u'\n'))
        broken << lines(paragraph, font, width);
    return broken.join(u'\n');
}
