#include "web/shortened_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {
// Farther than any character reaches: what decides a boundary lies this close to it, so the
// rest of a megabyte need not be read.
constexpr qsizetype characterReach = 32;
} // namespace

qsizetype characterStartAtOrBefore(const QString& text, qsizetype position) {
    if (position <= 0 || position >= text.size())
        return std::clamp<qsizetype>(position, 0, text.size());
    const qsizetype from = std::max<qsizetype>(position - characterReach, 0);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme,
                                   text.mid(from, position - from + characterReach));
    characters.setPosition(position - from);
    const qsizetype start =
        characters.isAtBoundary() ? position - from : characters.toPreviousBoundary();
    return from + std::max<qsizetype>(start, 0);
}

QString shortenedText(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    // The "…" takes one of the limit's places.
    const qsizetype room = std::max<qsizetype>(limit - 1, 0);
    return text.left(characterStartAtOrBefore(text, room)) + u'…';
}
