// Where a frame is drawn: the single-sampled picture (a texture, so the
// part under the 3D scene can be copied from it) and the 4x multisampled
// colour and depth target the 3D scene is drawn into over the part it
// covers, then resolved back in place; and the way the picture leaves GL,
// read back into a FrameBuffer or shown on the surface's framebuffer.
// Needs the renderer's context current.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/FrameBuffer.h"

namespace engine::gl {

// A rectangle of GL pixels (y up), end exclusive.
struct GlArea {
    int x0, y0, x1, y1;
};

class RenderTargets {
public:
    RenderTargets() = default;
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Makes (or remakes) both targets at this size; an incomplete target is reported.
    void ensure(int width, int height, const std::function<void(const std::string&)>& report);
    bool ready() const { return resolveFbo_ != 0; }
    // The picture's texture (GL rows run up from the bottom).
    unsigned picture() const { return resolveColor_; }

    // Draws into the picture from here on.
    void bindPicture() const;
    // Draws into the multisampled target, inside `area` only, with its depth cleared.
    void beginCovered(GlArea area) const;
    // Resolves `area` of the multisampled target into the picture, which is bound after.
    void resolveCovered(GlArea area) const;

    // The picture into `out` (its size), top row first.
    void readBack(FrameBuffer& out) const;
    // The picture scaled into the rectangle at (x, y) of framebuffer 0.
    void presentOnScreen(int x, int y, int width, int height) const;

private:
    void release();

    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> readback_;
};

}  // namespace engine::gl
