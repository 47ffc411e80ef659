#pragma once

#include <functional>

// Whether the engine can still start renderers. When its zygotes are gone, every new renderer
// fails to launch at once and every page not yet drawn stays blank for good; the program is
// told, once, so that it can start afresh.
namespace RendererLaunches {
// A page's renderer could not be started at all.
void failed();
// A page finished loading, so renderers start.
void succeeded();
// Called, once, after launches failed twice with no page loaded between them; null for none.
void setOnUnavailable(std::function<void()> onUnavailable);
} // namespace RendererLaunches
