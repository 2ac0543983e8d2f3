// The process's OpenGL ES 3 context for drawing frames: the host's GL
// surface (engine/host/GlSurface.h; the desktop's is EGL surfaceless, a
// page's is WebGL 2 on its canvas). Made on first use and shared by every
// renderer of the process; renderers make it current before drawing, since
// a window may make its own current in between. Not thread-safe: frames are
// drawn on one thread.
#pragma once

#include <memory>
#include <string>

#include "engine/host/GlSurface.h"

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
    host::GlSurface& surface() { return *surface_; }

    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

private:
    explicit GlContext(std::unique_ptr<host::GlSurface> surface) : surface_(std::move(surface)) {}

    std::unique_ptr<host::GlSurface> surface_;
};

}  // namespace engine::gl
