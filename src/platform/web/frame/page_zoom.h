#pragma once

#include "web/frame/widget_tree_filter.h"

#include <QString>

class QWebEngineView;

// A page's zoom in fixed steps, from the keys and from Ctrl with the wheel, kept under a key
// of the settings file once it has one (a service's page) and only for the view otherwise (a
// popup). The engine loses a page's zoom on some navigations, so it is set again as each load
// goes on.
class PageZoom : public WidgetTreeFilter {
    Q_OBJECT
public:
    explicit PageZoom(QWebEngineView& view);

    // Takes the zoom kept under key and keeps every change there from now on.
    void keepUnder(const QString& key);

    double factor() const { return m_factor; }
    void zoomIn();
    void zoomOut();
    void reset();

protected:
    // Ctrl with the wheel steps like the keys (Qt 6.4 has no signal for the engine's own
    // wheel zoom, so it could not be kept).
    bool filter(QObject* watched, QEvent* event) override;

private:
    void setFactor(double factor);
    void apply();

    QWebEngineView& m_view;
    QString m_settingsKey;
    double m_factor = 1.0;
    int m_wheelDelta = 0; // eighths of a degree not yet turned into a step
};
