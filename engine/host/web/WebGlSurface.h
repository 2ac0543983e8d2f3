// The browser's GL surface: a WebGL 2 context (OpenGL ES 3.0) on the page's
// drawing canvas. The renderer draws into its own framebuffers as on the
// desktop; the page shows the drawn frame.
#pragma once

#include <memory>
#include <string>

#include "engine/host/GlSurface.h"

namespace engine::host {

class WebGlSurface : public GlSurface {
public:
    // The context on the canvas `selector` ("#gl"), made current; nullptr
    // with the reason in `error` when the browser offers no WebGL 2.
    static std::unique_ptr<GlSurface> open(const std::string& selector, std::string& error);

    void makeCurrent() override;

private:
    explicit WebGlSurface(int context) : context_(context) {}
    int context_;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
};

}  // namespace engine::host
