/*
 * Creates the WebGL context and reports the canvas's size. open() makes the context current before
 * handing out the surface, so GL calls can follow at once; makeCurrent() is for switching back to
 * it later.
 */
#include "engine/host/web/WebGlSurface.h"

#include <emscripten/html5.h>

namespace engine::host {

std::unique_ptr<GlSurface> WebGlSurface::open(const std::string& selector, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.antialias = false;  // the renderer resolves its own multisampled target
    // Keeps the drawn picture after the browser has shown it; otherwise the buffer's contents may
    // be lost between frames.
    attributes.preserveDrawingBuffer = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
    // Emscripten returns a handle above zero on success and zero or a negative error code
    // otherwise.
    if (context <= 0) {
        error = "no WebGL 2 context on the page's canvas (the browser offers none, or it is turned off)";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    return std::unique_ptr<GlSurface>(new WebGlSurface(static_cast<int>(context), selector));
}

void WebGlSurface::makeCurrent() { emscripten_webgl_make_context_current(context_); }

// The canvas's drawing buffer, which the page sizes to its own size in device pixels.
int WebGlSurface::screenWidth() const {
    // Asked of the canvas on each call, so a resize by the page shows up without any notice to
    // this class.
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &width, &height);
    return width;
}

int WebGlSurface::screenHeight() const {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(selector_.c_str(), &width, &height);
    return height;
}

}  // namespace engine::host
