/*
 * Opens a GLES 3 context that needs no window and keeps it current for the drawing thread. The
 * static open builds an object and runs create, which stores the display and then the context as
 * soon as each exists. A failure at any step therefore returns a text and leaves the destructor to
 * release whatever had been made.
 */
#include "engine/host/desktop/EglSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace engine::host {
namespace {

std::string eglErrorText(EGLint code) {
    switch (code) {
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        default: return "EGL error " + std::to_string(code);
    }
}

}  // namespace

std::unique_ptr<GlSurface> EglSurface::open(std::string& error) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EglSurface> surface(new EglSurface());
    error = surface->create();
    if (!error.empty()) return nullptr;
    return surface;
}

std::string EglSurface::create() {
    // Asked without a display, this lists the extensions of the EGL library itself; the result is
    // null where EGL cannot answer that.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return "no EGL display: EGL_MESA_platform_surfaceless is not offered (install libegl-mesa0 and libgl1-mesa-dri)";
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return "no EGL display: eglGetPlatformDisplayEXT is missing";
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        return "no EGL display: the surfaceless Mesa display cannot be initialised (" + eglErrorText(eglGetError()) + ")";
    // Kept only once eglInitialize has succeeded, so the destructor's eglTerminate has an
    // initialised display to end.
    display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the count check. Finding none is not an
    // error here: the context is then requested with EGL_NO_CONFIG_KHR.
    const bool haveConfig = eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0;
    // Must come before eglCreateContext, which makes a context for whichever API is bound.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return "no GLES 3 context: the EGL display offers no OpenGL ES";
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, haveConfig ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return "no GLES 3 context: eglCreateContext failed (" + eglErrorText(eglGetError()) + ")";
    // Stored before it is made current, so that a failure below still gets it destroyed.
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return "no GLES 3 context: it cannot be made current without a surface (" + eglErrorText(eglGetError()) + ")";
    return {};
}

void EglSurface::makeCurrent() {
    // Asked every time: a window's context (GLX or EGL) may have been made
    // current since, and EGL's own record of the current context would not know.
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
}

// Unbinds first, because EGL puts off destroying a context that is still current. A null display
// means create stopped before initialising one, and nothing needs releasing.
EglSurface::~EglSurface() {
    auto display = static_cast<EGLDisplay>(display_);
    if (!display) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglTerminate(display);
}

}  // namespace engine::host
