#pragma once

#include <QObject>

// Whether the engine can still start renderers. When its zygotes are gone, every new renderer
// fails to launch at once and every page not yet drawn stays blank for good; the program is
// told, once, so that it can start afresh.
class RendererLaunches : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A page's renderer could not be started at all.
    void failed();
    // A page finished loading, so renderers start.
    void succeeded();

signals:
    // Once, from the event loop, after launches failed twice with no page loaded between them.
    void unavailable();

private:
    int m_failures = 0;
    bool m_told = false;
};
