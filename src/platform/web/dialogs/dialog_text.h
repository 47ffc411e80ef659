#pragma once

#include <QtGlobal>

class QFont;
class QString;

// Text a dialog shows that a page or a server wrote (an address, a realm, a host) is fitted to
// the dialog: a label wraps only between words, so one unbroken run of thousands of letters
// would make a dialog many screens wide with its buttons out of reach.

// text with its middle cut out past maxCharacters, where "…" stands for it: both ends of an
// address or a name tell what it is.
QString elidedInTheMiddle(const QString& text, qsizetype maxCharacters);

// text broken into lines no wider than width in font, between words where a line has a space
// and inside a word where it has none; its own line breaks are kept.
QString wrappedToWidth(const QString& text, const QFont& font, int width);

// The width a dialog's lines of such text are broken at.
constexpr int dialogTextWidth = 420;

// How much of a host or a scheme a dialog shows: a host name has at most 253 characters.
constexpr qsizetype shownSiteLength = 100;
