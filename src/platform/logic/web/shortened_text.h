#pragma once

#include <QString>

// position, when a character as the user sees it starts there (a surrogate pair, a letter with
// its accents, an emoji sequence), else the start of the one it falls in: where text may be
// cut without leaving part of a character on either side.
qsizetype characterStartAtOrBefore(const QString& text, qsizetype position);

// text whole when it has at most limit characters; else cut at the last boundary between two
// characters as the user sees them within limit, with "…" after it.
QString shortenedText(const QString& text, qsizetype limit);
