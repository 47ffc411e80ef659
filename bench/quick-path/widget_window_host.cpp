// The scene in one QQuickWidget filling a widget window, as a widget program would hold it.
#include "scene_host.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQuickWidget>
#include <QVBoxLayout>
#include <QWidget>

std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}

QObject* showScene(const QVariantMap& properties) {
    const QUrl source(QStringLiteral("qrc:/page_stage.qml"));
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Pelorin quick path"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scene = new QQuickWidget(window);
    scene->setResizeMode(QQuickWidget::SizeRootObjectToView);
    layout->addWidget(scene);
    // As the program's window starts, and before the scene has content: given its pages'
    // items first, the window was never mapped (Qt 6.4).
    window->showMaximized();
    auto* component = new QQmlComponent(scene->engine(), source, scene);
    QObject* root = component->createWithInitialProperties(properties);
    if (!root)
        return nullptr;
    scene->setContent(source, component, root);
    return root;
}
