#include "web/spell_check_languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace {
QString languageOf(const QString& name) {
    return name.section(QLatin1Char('-'), 0, 0).toLower();
}

// The dictionary for a language tag ("de-AT", "de_AT", "de"), empty when there is none.
QString dictionaryFor(QString tag, const QStringList& dictionaries) {
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    for (const QString& dictionary : dictionaries) {
        if (dictionary.compare(tag, Qt::CaseInsensitive) == 0)
            return dictionary;
    }
    for (const QString& dictionary : dictionaries) {
        if (languageOf(dictionary) == languageOf(tag))
            return dictionary;
    }
    return QString();
}
} // namespace

QStringList spellCheckLanguages(const QStringList& dictionaries, const QStringList& uiLanguages) {
    QStringList languages;
    const auto add = [&](const QString& dictionary) {
        if (!dictionary.isEmpty() && !languages.contains(dictionary))
            languages << dictionary;
    };
    if (dictionaries.contains(QStringLiteral("en-US")))
        add(QStringLiteral("en-US"));
    for (const QString& tag : uiLanguages)
        add(dictionaryFor(tag, dictionaries));
    return languages;
}

QStringList installedDictionaries() {
    QStringList folders;
    const QByteArray configured = qgetenv("QTWEBENGINE_DICTIONARIES_PATH");
    if (!configured.isEmpty())
        folders << QString::fromLocal8Bit(configured);
    else
        folders << QCoreApplication::applicationDirPath() +
                       QStringLiteral("/qtwebengine_dictionaries")
                << QLibraryInfo::path(QLibraryInfo::DataPath) +
                       QStringLiteral("/qtwebengine_dictionaries");
    QStringList names;
    for (const QString& folder : folders) {
        for (const QFileInfo& file :
             QDir(folder).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files))
            names << file.completeBaseName();
    }
    return names;
}
