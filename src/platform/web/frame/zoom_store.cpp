#include "web/frame/zoom_store.h"

#include "web/zoom_steps.h"

#include <QSettings>
#include <QStandardPaths>
#include <cmath>

namespace {
QSettings settingsFile() {
    return QSettings(ZoomStore::filePath(), QSettings::IniFormat);
}
} // namespace

namespace ZoomStore {
QString filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/zoom.conf");
}

double load(const QString& key) {
    bool isNumber = false;
    const double stored = settingsFile().value(key).toDouble(&isNumber);
    return isNumber ? ZoomSteps::nearest(stored) : 1.0;
}

void save(const QString& key, double factor) {
    QSettings settings = settingsFile();
    if (std::abs(factor - 1.0) < 0.001)
        settings.remove(key);
    else
        settings.setValue(key, factor);
}
} // namespace ZoomStore
