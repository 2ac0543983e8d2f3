// The process's OpenGL ES 3 context for drawing frames: EGL on Mesa's
// surfaceless platform, so frames are drawn without a window or a display
// server (llvmpipe where there is no GPU, the GPU's driver where there is).
// Made on first use and shared by every renderer of the process; renderers
// make it current before drawing, since a window may make its own current
// in between. Not thread-safe: frames are drawn on one thread.
#pragma once

#include <string>

namespace engine::gl {

class GlContext {
public:
    // The shared context, made current; nullptr when there is none, with the
    // reason in `error` (which EGL display or GLES 3 context is missing).
    static GlContext* acquire(std::string& error);
    // Whether a context can be had here, without keeping an error: "" or why not.
    static std::string check();

    void makeCurrent();
    // The GL_RENDERER and GL_VERSION strings, for reports.
    std::string describe() const;

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext();

private:
    GlContext() = default;
    std::string create();

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

}  // namespace engine::gl
