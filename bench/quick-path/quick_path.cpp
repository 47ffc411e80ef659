// Five web pages as WebEngineView items in one Qt Quick scene, in the program's environment and
// with its engine switches, for measuring what a page off screen keeps (bench/README.md, "The
// Qt Quick path"). Arguments: how a page off screen is kept (visible, detached or frozen, see
// page_stage.qml) and the pages' addresses, the first shown. The scene's host (scene_host.h)
// is the program's: pelorin-quick-path shows it in a Qt Quick window, pelorin-quick-path-widget
// in a QQuickWidget.
#include "program_environment.h"
#include "scene_host.h"
#include "stage_control.h"

#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <cstdio>

int main(int argc, char** argv) {
    prepareProgramEnvironment();
    QCoreApplication::setApplicationName(QStringLiteral("pelorin-quick-path"));
    QtWebEngineQuick::initialize();
    const std::unique_ptr<QGuiApplication> application = makeApplication(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QStringList ways = {QStringLiteral("visible"), QStringLiteral("detached"),
                              QStringLiteral("frozen")};
    if (arguments.size() < 2 || !ways.contains(arguments.first())) {
        std::fputs("usage: pelorin-quick-path visible|detached|frozen URL...\n", stderr);
        return 2;
    }
    const QString hiding = arguments.takeFirst();
    QVariantList addresses;
    for (const QString& address : arguments)
        addresses << QUrl(address);
    StageControl control;
    QObject* scene = showScene({{QStringLiteral("addresses"), addresses},
                                {QStringLiteral("hiding"), hiding},
                                {QStringLiteral("control"), QVariant::fromValue(&control)}});
    if (!scene)
        return 1;
    QObject::connect(&control, &StageControl::showRequested, scene, [scene](int index) {
        QMetaObject::invokeMethod(scene, "show", Q_ARG(QVariant, index));
    });
    return application->exec();
}
