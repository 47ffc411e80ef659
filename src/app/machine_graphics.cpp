#include "machine_graphics.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

bool hasOpenableRenderNode(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind("renderD", 0) != 0)
            continue;
        const int node = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
        if (node >= 0) {
            ::close(node);
            return true;
        }
    }
    return false;
}

namespace {
// glGetString's name for the renderer, from OpenGL's own headers, which EGL's do not bring.
constexpr unsigned int glRenderer = 0x1F01;

bool hasExtension(const char* extensions, const char* name) {
    if (!extensions)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    }
    return false;
}

EGLDisplay windowlessDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY)
                return display;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

std::string rendererOf(EGLDisplay display) {
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return {};
    const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                   EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configWanted, &config, 1, &configs) || configs < 1)
        return {};
    const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
    if (context == EGL_NO_CONTEXT)
        return {};
    const EGLint surfaceWanted[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceWanted);
    std::string renderer;
    if (surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
        auto getString = reinterpret_cast<const unsigned char* (*)(unsigned int)>(
            eglGetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(glRenderer) : nullptr;
        if (name)
            renderer = reinterpret_cast<const char*>(name);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    return renderer;
}
} // namespace

std::string eglRendererName() {
    EGLDisplay display = windowlessDisplay();
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return {};
    std::string renderer = rendererOf(display);
    eglTerminate(display);
    eglReleaseThread();
    return renderer;
}

GraphicsProbe machineGraphics() {
    return {[] { return hasOpenableRenderNode("/dev/dri"); }, eglRendererName};
}
