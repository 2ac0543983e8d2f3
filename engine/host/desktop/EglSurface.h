// The desktop's GL surface: an OpenGL ES 3 context on Mesa's surfaceless
// EGL platform, so frames are drawn without a window or a display server
// (llvmpipe where there is no GPU, the GPU's driver where there is). It has
// no framebuffer of its own: the renderer draws into its own and reads the
// picture back.
#pragma once

#include <memory>
#include <string>

#include "engine/host/GlSurface.h"

namespace engine::host {

class EglSurface : public GlSurface {
public:
    // The context, made current; nullptr with the reason in `error` (which
    // EGL display or GLES 3 context is missing).
    static std::unique_ptr<GlSurface> open(std::string& error);

    void makeCurrent() override;

    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;
    ~EglSurface() override;

private:
    EglSurface() = default;
    std::string create();

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
};

}  // namespace engine::host
