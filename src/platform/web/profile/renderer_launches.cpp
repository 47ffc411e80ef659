#include "web/profile/renderer_launches.h"

#include <QTimer>

namespace {
// A single failure may be a passing shortage (the process limit); a second one in a row,
// with nothing loaded in between, is the engine itself.
constexpr int FailuresInARow = 2;
} // namespace

void RendererLaunches::failed() {
    if (++m_failures < FailuresInARow || m_told)
        return;
    m_told = true;
    // Not from inside the engine's own signal: what is told may tear the engine down.
    QTimer::singleShot(0, this, &RendererLaunches::unavailable);
}

void RendererLaunches::succeeded() {
    m_failures = 0;
}
