// The browser's GL surface: a WebGL 2 context (OpenGL ES 3.0) on the page's
// canvas. The renderer draws into its own framebuffers as on the desktop and
// shows the frame on the canvas's own framebuffer (GlRenderer::presentOnScreen),
// which the browser puts on screen when the animation frame returns.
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
    bool showsOnScreen() const override { return true; }
    int screenWidth() const override;
    int screenHeight() const override;

private:
    WebGlSurface(int context, std::string selector) : context_(context), selector_(std::move(selector)) {}
    int context_;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::string selector_;
};

}  // namespace engine::host
