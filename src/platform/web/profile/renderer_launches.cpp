#include "web/profile/renderer_launches.h"

#include <QTimer>

namespace RendererLaunches {
namespace {
// A single failure may be a passing shortage (the process limit); a second one in a row,
// with nothing loaded in between, is the engine itself.
constexpr int FailuresInARow = 2;

int failures = 0;
bool told = false;
std::function<void()> whenUnavailable;
} // namespace

void failed() {
    if (++failures < FailuresInARow || told || !whenUnavailable)
        return;
    told = true;
    // Not from inside the engine's own signal: what is told may tear the engine down.
    QTimer::singleShot(0, [] {
        if (whenUnavailable)
            whenUnavailable();
    });
}

void succeeded() {
    failures = 0;
}

void setOnUnavailable(std::function<void()> onUnavailable) {
    whenUnavailable = std::move(onUnavailable);
    told = false;
    failures = 0;
}
} // namespace RendererLaunches
