#pragma once

#include "drawing_choice.h"

#include <filesystem>
#include <string>

// Whether the folder holds a render node (renderD*) this user may open for drawing.
bool hasOpenableRenderNode(const std::filesystem::path& folder);

// GL_RENDERER of an OpenGL ES context made through EGL without a window (Mesa's surfaceless
// platform, else the default display); empty when none can be made.
std::string eglRendererName();

// This machine's GPU as Linux and its OpenGL driver show it.
GraphicsProbe machineGraphics();
