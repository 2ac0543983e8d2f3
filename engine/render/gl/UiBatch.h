// The 2D quads of a frame in frame pixels (x right, y down): flat colours,
// pictures and glyph coverage, each optionally a rounded rectangle,
// collected while they share a program and a texture and drawn together,
// alpha-blended and without depth. Pictures over the whole target (the
// background, the copy under the 3D scene) go through it unblended. Needs
// the renderer's context current.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/PixelRect.h"
#include "engine/render/gl/GlProgram.h"

namespace engine::gl {

class UiBatch {
public:
    enum class Mode { Color = 0, Image = 1, Coverage = 2 };

    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Builds one program per mode and the vertex buffer; false with the compiler's log.
    bool init(std::string& error);
    // The size of the target the quads are drawn into, in pixels.
    void setTarget(int width, int height) {
        targetWidth_ = width;
        targetHeight_ = height;
    }
    // `rect` in frame pixels; `texture` is the picture or the glyph atlas
    // (unused for Color); `radius` rounds the corners (0: square).
    void quad(PixelRect rect, float u0, float v0, float u1, float v1, Color color, Mode mode, unsigned texture,
              float radius = 0);
    // A picture drawn over `rect` as it is, nothing blended, at once.
    void drawOpaque(PixelRect rect, float u0, float v0, float u1, float v1, unsigned texture);
    // Draws what was collected.
    void flush();
    // Forgets what was collected, undrawn (a new frame).
    void clear() { vertices_.clear(); }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;                 // from the rectangle's centre, frame pixels
        float halfWidth, halfHeight, radius;  // the rounded rectangle; radius 0: square corners
    };

    GlProgram programs_[3];  // by Mode
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    Mode mode_ = Mode::Color;
    unsigned texture_ = 0;
    bool blend_ = true;
    int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace engine::gl
