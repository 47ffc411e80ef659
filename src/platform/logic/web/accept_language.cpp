#include "web/accept_language.h"

#include <algorithm>

namespace {
// "zh-Hans-CN" and the like, which Qt lists beside "zh-CN", name a script; servers match on
// language and region, which the other forms already give.
bool namesScript(const QStringList& subtags) {
    return subtags.size() > 1 && subtags[1].size() == 4;
}

void addOnce(QStringList& tags, const QString& tag) {
    if (!tags.contains(tag, Qt::CaseInsensitive))
        tags.append(tag);
}
} // namespace

QString acceptLanguage(const QStringList& uiLanguages) {
    QStringList tags;
    for (QString language : uiLanguages) {
        language.replace(u'_', u'-');
        if (language.isEmpty() || language == u"C" || language == u"POSIX")
            language = QStringLiteral("en-US");
        const QStringList subtags = language.split(u'-');
        if (namesScript(subtags))
            continue;
        addOnce(tags, language);
        addOnce(tags, subtags.first());
    }
    if (tags.isEmpty())
        tags = {QStringLiteral("en-US")};
    addOnce(tags, QStringLiteral("en"));

    QString header = tags.first();
    for (qsizetype i = 1; i < tags.size(); ++i) {
        // 0.9, 0.8, ... and 0.1 for all the rest.
        const int tenths = static_cast<int>(std::max<qsizetype>(1, 10 - i));
        header += QStringLiteral(",%1;q=0.%2").arg(tags[i]).arg(tenths);
    }
    return header;
}
