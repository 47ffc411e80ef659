#pragma once

#include <QStringList>

// The languages the pages are spell checked in: American English, and the user's own
// languages, each only where its dictionary ("en-US" for en-US.bdic) is at hand. A language
// of the user's without a dictionary of its own region takes one of another region.
QStringList spellCheckLanguages(const QStringList& dictionaries, const QStringList& uiLanguages);

// The dictionaries the engine finds: QTWEBENGINE_DICTIONARIES_PATH, else its two default places.
QStringList installedDictionaries();
