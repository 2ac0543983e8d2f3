/*
 * Brings up one GLES 3 context through EGL without a surface and keeps it for the whole process.
 * acquire makes a single attempt, on its first call, and stores either the context or the error
 * text in a shared record; later calls answer from that record and make the context current again.
 * check goes through the same path, so it too can create the context and leaves it current.
 */
#include "engine/render/gl/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <memory>

namespace engine::gl {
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

// The context lives as long as the process: tearing it down at exit would
// unload the GL driver before the leak checker could name its allocations.
struct Shared {
    GlContext* context = nullptr;
    std::string error;
    // Set on the first attempt whether or not it succeeds, so a failed set-up is not repeated and
    // its error is handed out again.
    bool tried = false;
};

Shared& shared() {
    static Shared& s = *new Shared;
    return s;
}

}  // namespace


// The steps build on one another: extension, display, config, API, context, current. An empty
// result means success. What was obtained before a failure is already in display_ and context_, so
// the destructor can release it.
std::string GlContext::create() {
    // An EGL that has no client extensions returns null here, which counts as not offered.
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
    display_ = display;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Without a matching config the context is made with none, which is enough because it is not
    // given a surface to draw to.
    const bool haveConfig = eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return "no GLES 3 context: the EGL display offers no OpenGL ES";
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, haveConfig ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return "no GLES 3 context: eglCreateContext failed (" + eglErrorText(eglGetError()) + ")";
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return "no GLES 3 context: it cannot be made current without a surface (" + eglErrorText(eglGetError()) + ")";
    return {};
}

GlContext* GlContext::acquire(std::string& error) {
    Shared& s = shared();
    if (!s.tried) {
        s.tried = true;
        std::unique_ptr<GlContext> c(new GlContext());
        // On failure the unique_ptr destroys the half-made context; on success ownership passes to
        // the shared record, which does not delete it.
        s.error = c->create();
        if (s.error.empty()) s.context = c.release();
    }
    error = s.error;
    if (s.context) s.context->makeCurrent();
    return s.context;
}

std::string GlContext::check() {
    std::string error;
    acquire(error);
    return error;
}

void GlContext::makeCurrent() {
    // Asked every time: a window's context (GLX or EGL) may have been made
    // current since, and EGL's own record of the current context would not know.
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(context_));
}

std::string GlContext::describe() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

GlContext::~GlContext() {
    auto display = static_cast<EGLDisplay>(display_);
    // No display means create stopped before eglInitialize succeeded, so nothing is held.
    if (!display) return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglTerminate(display);
}

}  // namespace engine::gl
