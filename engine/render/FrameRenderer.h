// Draws one frame of the AR view in software: the camera image as
// background, then 3D quads and boxes seen through the AR camera with a
// depth test, then the 2D UI (rectangles, images, text) blended on top.
// The scene graph calls it each frame in that order, between beginFrame()
// and reading frame(); photo capture and video output read frame().pixels().
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/FontRenderer.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/PinholeCamera.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SurfaceRasterizer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"

namespace engine {

class FrameRenderer {
public:
    using ErrorHandler = std::function<void(const std::string&)>;

    // A font that cannot be opened is reported once, at the first text drawn
    // (so a handler set after construction still hears of it); text is then
    // skipped and everything else draws.
    FrameRenderer(int width, int height, const std::string& fontPath = kDefaultFontPath);

    void resize(int width, int height);
    // Receives error texts; by default they go to standard error.
    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }
    void setTextureFilter(TextureFilter filter) { filter_ = filter; }

    // Clears colour and depth and sets the AR camera for this frame's 3D draws.
    void beginFrame(const PinholeCamera& camera, Color clearColor = {0, 0, 0, 1});
    void setCamera(const PinholeCamera& camera) { camera_ = camera; }
    const PinholeCamera& camera() const { return camera_; }

    // Scaled to fill the screen, centred, overflow cropped; alpha ignored.
    void drawBackground(const Image& cameraImage);

    // Corners in world space, going round the quad: bottom-left,
    // bottom-right, top-right, top-left of the texture as seen from the
    // front. Both sides are drawn. `color` tints the texture; its alpha blends.
    void drawQuad(const std::array<Vec3, 4>& worldCorners, Color color, const Image* texture = nullptr);
    // A box of `size` centred at `center`, turned by `rotation`; every face
    // shows the whole texture upright; faces turned away are skipped.
    void drawBox(Vec3 center, Quat rotation, Vec3 size, Color color, const Image* texture = nullptr);

    // One triangle, corners in camera space with texture coordinates.
    void drawTriangle(const SurfaceVertex (&corners)[3], Color color, const Image* texture = nullptr) {
        rasterizer_.drawPolygon(frame_, camera_, corners, 3, SurfaceStyle{color, texture, filter_});
    }

    // Screen pixels, x right, y down, origin top-left; alpha blends.
    void drawRect2D(PixelRect rect, Color color);
    // Stretches the image over the rect; texel colour times tint, alpha blended.
    void drawImage2D(PixelRect rect, const Image& image, Color tint = {1, 1, 1, 1});
    void drawText(PixelRect rect, std::string_view utf8, const TextStyle& style);
    void drawText(PixelRect rect, std::string_view utf8, float pixelSize, Color color,
                  HorizontalAlignment horizontal = HorizontalAlignment::Left,
                  VerticalAlignment vertical = VerticalAlignment::Top, bool wordWrap = true) {
        drawText(rect, utf8, TextStyle{pixelSize, color, horizontal, vertical, wordWrap});
    }
    // Width of one line of text in pixels (line breaks ignored).
    float measureText(std::string_view utf8, float pixelSize);

    const FrameBuffer& frame() const { return frame_; }
    FrameBuffer& frame() { return frame_; }
    FontRenderer& font() { return font_; }

private:
    void drawSurface(const std::array<Vec3, 4>& worldCorners, Color color, const Image* texture);
    bool fontUsable();
    void reportError(const std::string& text) const;

    FrameBuffer frame_;
    PinholeCamera camera_;
    FontRenderer font_;
    SurfaceRasterizer rasterizer_;
    Canvas2D canvas_;
    TextLayout layout_;
    std::vector<char32_t> codepoints_;  // reused by every text drawn
    TextureFilter filter_ = TextureFilter::Bilinear;
    ErrorHandler onError_;
    bool fontErrorReported_ = false;
};

}  // namespace engine
