// Five web pages as WebEngineView items in one Qt Quick scene, in the program's environment and
// with its engine switches, for measuring what a page off screen keeps (bench/README.md, "The
// Qt Quick path"). Arguments: how a page off screen is kept (visible, detached or frozen, see
// quick_path.qml) and the pages' addresses, the first shown.
#include "program_environment.h"
#include "stage_control.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <cstdio>

int main(int argc, char** argv) {
    prepareProgramEnvironment();
    QCoreApplication::setApplicationName(QStringLiteral("pelorin-quick-path"));
    QtWebEngineQuick::initialize();
    QGuiApplication application(argc, argv);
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
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("addresses"), addresses},
                                 {QStringLiteral("hiding"), hiding},
                                 {QStringLiteral("control"), QVariant::fromValue(&control)}});
    engine.load(QUrl(QStringLiteral("qrc:/quick_path.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* scene = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!scene)
        return 1;
    // As the program's window starts: the pages draw the whole screen.
    scene->showMaximized();
    QObject::connect(&control, &StageControl::showRequested, scene, [scene](int index) {
        QMetaObject::invokeMethod(scene, "show", Q_ARG(QVariant, index));
    });
    return application.exec();
}
