#pragma once

#include <QString>

// text whole when it has at most limit characters; else cut at the last boundary between two
// characters as the user sees them (a surrogate pair, a letter with its accents, an emoji
// sequence stay whole) within limit, with "…" after it.
QString shortenedText(const QString& text, qsizetype limit);
