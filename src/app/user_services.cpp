#include "user_services.h"

#include "program_notice.h"
#include "service_settings_file.h"
#include "service_settings_text.h"

#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

QString userServicesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/services.conf");
}

UserServicesFile useUserServices() {
    UserServicesFile file{userServicesPath(), {}};
    const ServiceRows builtIn = BuiltInServiceTable();
    ServiceSettings settings = readServiceSettings(file.path, builtIn);
    UseServiceTable(applyServiceSettings(builtIn, settings));
    file.problems = std::move(settings.problems);
    return file;
}

void tellOfIgnoredSettings(const UserServicesFile& file, QWidget& mainWindow) {
    if (file.problems.empty())
        return;
    std::fprintf(stderr, "%s\n", qPrintable(settingsProblemsLine(file.path, file.problems)));
    const QString text = settingsProblemsText(file.path, file.problems);
    QTimer::singleShot(0, &mainWindow, [text, &mainWindow] {
        showProgramNotice(QMessageBox::Warning, text,
                          mainWindow.isVisible() ? &mainWindow : nullptr);
    });
}
