// Where the engine's GLES 3 drawing happens: a context made current on the
// drawing thread, with nothing to show (the desktop's EGL surfaceless
// context: every frame is drawn into the renderer's own framebuffers and
// read back) or with a picture on screen (a browser's WebGL 2 context on the
// page's canvas, whose default framebuffer is shown when the page's frame
// callback returns).
//
// One surface a process, opened through the host (EngineHost::openGlSurface)
// at the first draw and kept until the process ends; gl::GlContext holds it
// and every renderer shares it. Called on the drawing thread only (frames
// are drawn on one thread); not thread-safe.
#pragma once

#include <string>

namespace engine::host {

class GlSurface {
public:
    virtual ~GlSurface() = default;

    // Makes the context current. Asked before each frame is drawn: a window
    // may have made its own context current in between.
    virtual void makeCurrent() = 0;

    // Whether the surface shows its default framebuffer (framebuffer 0) on
    // screen; an offscreen surface has none to draw to. The renderer reads
    // every frame of an offscreen surface back at once, and a frame of an
    // on-screen one only when something asks for its pixels (a photo).
    virtual bool showsOnScreen() const { return false; }
    // The size of the on-screen framebuffer in pixels (0 x 0 offscreen):
    // a canvas follows its page's size and pixel ratio.
    virtual int screenWidth() const { return 0; }
    virtual int screenHeight() const { return 0; }
};

}  // namespace engine::host
