#include "web/shortened_text.h"

#include <QTextBoundaryFinder>

QString shortenedText(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    // The "…" takes one of the limit's places.
    const qsizetype room = std::max<qsizetype>(limit - 1, 0);
    // What decides the boundary lies close to it: a megabyte's rest need not be read.
    const QString head = text.left(room + 32);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, head);
    characters.setPosition(room);
    const qsizetype cut = characters.isAtBoundary() ? room : characters.toPreviousBoundary();
    return text.left(std::max<qsizetype>(cut, 0)) + u'…';
}
