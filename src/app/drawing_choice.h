#pragma once

#include <functional>
#include <string>
#include <string_view>

// What the machine offers to draw with, asked only when the answer is needed: a probe that
// opens an OpenGL context loads the graphics driver.
struct GraphicsProbe {
    // Whether a GPU's render node (/dev/dri/renderD*) can be opened.
    std::function<bool()> hasRenderNode;
    // OpenGL's name for its renderer (GL_RENDERER), empty when no context could be made.
    std::function<std::string()> openGlRenderer;
};

enum class Drawing { QtDefault, Software };

// Whether OpenGL is drawn by the CPU (Mesa's llvmpipe and softpipe, SwiftShader).
bool isSoftwareRenderer(std::string_view renderer);

// Software drawing where the machine has no GPU to draw with: no render node, an OpenGL that is
// a software renderer, or none at all; where OpenGL runs on a GPU, Qt's own default.
Drawing chooseDrawing(const GraphicsProbe& probe);

// Sets the environment for the choice, unless the user chose a Qt Quick backend beforehand.
void applyDrawingChoice(const GraphicsProbe& probe);
