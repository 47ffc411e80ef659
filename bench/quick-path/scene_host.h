#pragma once

#include <QGuiApplication>
#include <QObject>
#include <QVariantMap>
#include <memory>

// Where the prototype shows its scene: each host is a file of its own, built into a program of
// its own, so that one links nothing of the other (Qt Widgets).

// The application object the host needs, made from the program's arguments.
std::unique_ptr<QGuiApplication> makeApplication(int& argc, char** argv);

// Shows page_stage.qml, made with these initial properties, maximized; its root item, or null
// when the scene did not load.
QObject* showScene(const QVariantMap& properties);
