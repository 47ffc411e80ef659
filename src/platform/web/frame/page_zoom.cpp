#include "web/frame/page_zoom.h"

#include "web/frame/zoom_store.h"
#include "web/zoom_steps.h"

#include <QWebEngineView>
#include <QWheelEvent>

namespace {
// One notch of a common mouse wheel.
constexpr int WheelNotch = 120;
} // namespace

PageZoom::PageZoom(QWebEngineView& view) : WidgetTreeFilter(&view), m_view(view) {
    connect(&m_view, &QWebEngineView::loadProgress, this, &PageZoom::apply);
    connect(&m_view, &QWebEngineView::loadFinished, this, &PageZoom::apply);
}

void PageZoom::keepUnder(const QString& key) {
    m_settingsKey = key;
    m_factor = ZoomStore::load(key);
    apply();
}

void PageZoom::zoomIn() {
    setFactor(ZoomSteps::larger(m_factor));
}

void PageZoom::zoomOut() {
    setFactor(ZoomSteps::smaller(m_factor));
}

void PageZoom::reset() {
    setFactor(1.0);
}

void PageZoom::setFactor(double factor) {
    m_factor = factor;
    apply();
    if (!m_settingsKey.isEmpty())
        ZoomStore::save(m_settingsKey, m_factor);
}

void PageZoom::apply() {
    if (!qFuzzyCompare(m_view.zoomFactor(), m_factor))
        m_view.setZoomFactor(m_factor);
}

bool PageZoom::filter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    m_wheelDelta += wheel->angleDelta().y();
    while (m_wheelDelta >= WheelNotch) {
        m_wheelDelta -= WheelNotch;
        zoomIn();
    }
    while (m_wheelDelta <= -WheelNotch) {
        m_wheelDelta += WheelNotch;
        zoomOut();
    }
    event->accept();
    return true;
}
