#include "drawing_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace {
bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}
} // namespace

bool isSoftwareRenderer(std::string_view renderer) {
    static constexpr std::array<std::string_view, 5> softwareNames{
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"};
    return std::any_of(
        softwareNames.begin(), softwareNames.end(),
        [renderer](std::string_view name) { return containsIgnoringCase(renderer, name); });
}

Drawing chooseDrawing(const GraphicsProbe& probe) {
    if (!probe.hasRenderNode())
        return Drawing::Software;
    // Without a context Qt Quick could not draw through OpenGL either; software always can.
    const std::string renderer = probe.openGlRenderer();
    return renderer.empty() || isSoftwareRenderer(renderer) ? Drawing::Software
                                                            : Drawing::QtDefault;
}

void applyDrawingChoice(const GraphicsProbe& probe) {
    if (std::getenv("QT_QUICK_BACKEND"))
        return;
    // Each browser view composites through Qt Quick; through OpenGL drawn by the CPU, every
    // view holds its own context and frame buffers and each frame the engine drew is uploaded
    // and read back. Drawn in software, start-up and tab switches are faster and the program
    // smaller (bench/README.md).
    if (chooseDrawing(probe) != Drawing::Software)
        return;
    setenv("QT_QUICK_BACKEND", "software", 1);
    // With nothing drawn through OpenGL the engine turns its GPU use off, yet Qt 6.4 would
    // still open a GL context to share with it, loading the GL driver (Mesa's llvmpipe and
    // LLVM without a GPU) for nothing.
    setenv("QT_XCB_GL_INTEGRATION", "none", 0);
}
