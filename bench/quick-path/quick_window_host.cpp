// The scene in a Qt Quick window of its own.
#include "scene_host.h"

#include <QQuickItem>
#include <QQuickView>

std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv) {
    return std::make_unique<QGuiApplication>(argc, argv);
}

QObject* showScene(const QVariantMap& properties) {
    auto* view = new QQuickView;
    view->setTitle(QStringLiteral("Pelorin quick path"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties(properties);
    view->setSource(QUrl(QStringLiteral("qrc:/page_stage.qml")));
    // As the program's window starts: the pages draw the whole screen.
    view->showMaximized();
    return view->rootObject();
}
