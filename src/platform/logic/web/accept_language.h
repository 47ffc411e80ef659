#pragma once

#include <QString>
#include <QStringList>

// The Accept-Language header for the user's languages, most wanted first (QLocale's
// uiLanguages): each language with its region, then the language alone, then English as the
// last resort, as browsers send it: "zh-CN,zh;q=0.9,en;q=0.8". Never empty: the C locale, or
// none at all, is US English.
QString acceptLanguage(const QStringList& uiLanguages);
