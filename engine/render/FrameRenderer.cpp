/*
 * Draws a frame in layers by handing each shape to a helper that writes into the shared frame_.
 * Quads and box faces become four camera-space vertices for the rasterizer, while background,
 * rectangles, images and glyph masks go to the canvas. Text is decoded to code points, split into
 * lines by the layout and then placed glyph by glyph along a pen. Nothing is queued, so call order
 * decides what blends over what, and beginFrame() must come first because it wipes the colour and
 * sets the camera used by the 3D draws.
 */
#include "engine/render/FrameRenderer.h"

#include <cmath>
#include <iostream>

#include "engine/render/ScaleToFill.h"
#include "engine/render/Utf8Decoder.h"

namespace engine {

namespace {

// One face of the unit cube: outward normal and the face's upward direction
// as seen from outside.
struct CubeFace {
    Vec3 normal, up;
};

constexpr CubeFace kCubeFaces[6] = {
    {{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}},
};

// The negated test also sends NaN to 1. 12.5 rounds to 13, and 2000 becomes 1024, the largest size
// FontRenderer::glyph() accepts.
int roundedPixelSize(float pixelSize) {
    if (!(pixelSize >= 1)) return 1;
    return pixelSize > 1024 ? 1024 : static_cast<int>(std::lround(pixelSize));
}

}  // namespace

FrameRenderer::FrameRenderer(int width, int height, const std::string& fontPath) : frame_(width, height) {
    camera_ = PinholeCamera::fromFieldOfView(60, frame_.width(), frame_.height());
    font_.open(fontPath);
    codepoints_.reserve(256);
}

// Leaves camera_ as it was; beginFrame() or setCamera() has to supply one that suits the new size.
void FrameRenderer::resize(int width, int height) { frame_.resize(width, height); }

void FrameRenderer::reportError(const std::string& text) const {
    if (onError_) onError_(text);
    else std::cerr << text << '\n';
}

void FrameRenderer::beginFrame(const PinholeCamera& camera, Color clearColor) {
    camera_ = camera;
    frame_.clear(clearColor);
}

void FrameRenderer::drawBackground(const Image& cameraImage) {
    if (cameraImage.empty()) return;
    ScaleToFill fit = ScaleToFill::compute(static_cast<float>(cameraImage.width), static_cast<float>(cameraImage.height),
                                           static_cast<float>(frame_.width()), static_cast<float>(frame_.height()));
    PixelRect placed{fit.offsetX, fit.offsetY, cameraImage.width * fit.scale, cameraImage.height * fit.scale};
    canvas_.drawImage(frame_, placed, cameraImage, {1, 1, 1, 1}, true);
}

void FrameRenderer::drawSurface(const std::array<Vec3, 4>& worldCorners, Color color, const Image* texture) {
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {0, 0, 1, 1};
    SurfaceVertex vertices[4];
    // Corner i takes texture coordinate (kU[i], kV[i]), so v is 0 along the bottom edge and 1
    // along the top.
    for (int i = 0; i < 4; ++i) vertices[i] = {camera_.toCameraSpace(worldCorners[i]), kU[i], kV[i]};
    rasterizer_.drawPolygon(frame_, camera_, vertices, 4, SurfaceStyle{color, texture, filter_});
}

void FrameRenderer::drawQuad(const std::array<Vec3, 4>& worldCorners, Color color, const Image* texture) {
    drawSurface(worldCorners, color, texture);
}

void FrameRenderer::drawBox(Vec3 center, Quat rotation, Vec3 size, Color color, const Image* texture) {
    const Vec3 eye = camera_.position();
    for (const CubeFace& face : kCubeFaces) {
        // Right as seen from outside: for the face with normal (0, 0, -1) and up (0, 1, 0) this is
        // (1, 0, 0). It keeps textures from being mirrored.
        const Vec3 right = cross(face.up, -face.normal);
        auto toWorld = [&](Vec3 local) { return center + rotation * Vec3::scaled(local, size); };
        const Vec3 faceCenter = toWorld(face.normal * 0.5f);
        // Outward direction in the world; a flat box (zero size on this axis)
        // has none and shows both sides.
        const Vec3 outward = faceCenter - center;
        // A face is drawn only if the eye lies in front of its plane. For a unit box at the origin
        // and the eye at (0, 0, -3), the -z face gives 0.5 * 2.5 = 1.25 and is drawn; the +z face
        // gives 0.5 * -3.5 = -1.75 and is skipped.
        if (outward.lengthSquared() > 1e-12f && dot(outward, eye - faceCenter) <= 0) continue;
        const Vec3 c = face.normal * 0.5f, r = right * 0.5f, u = face.up * 0.5f;
        drawSurface({toWorld(c - r - u), toWorld(c + r - u), toWorld(c + r + u), toWorld(c - r + u)}, color, texture);
    }
}

void FrameRenderer::drawRect2D(PixelRect rect, Color color) { canvas_.fillRect(frame_, rect, color); }

void FrameRenderer::drawImage2D(PixelRect rect, const Image& image, Color tint) {
    canvas_.drawImage(frame_, rect, image, tint, false);
}

bool FrameRenderer::fontUsable() {
    if (font_.ready()) return true;
    if (!fontErrorReported_) {
        // Set for good after the first report, so text drawn every frame does not repeat the
        // error.
        fontErrorReported_ = true;
        reportError(font_.error() + "; text is not drawn");
    }
    return false;
}

void FrameRenderer::drawText(PixelRect rect, std::string_view utf8, const TextStyle& style) {
    if (utf8.empty() || !fontUsable()) return;
    // Far off-screen positions would overflow the integer glyph placement.
    constexpr float kLimit = 1e7f;
    // Written as a negated "less than" so that NaN is rejected along with huge values.
    if (!(std::fabs(rect.x) < kLimit && std::fabs(rect.y) < kLimit && std::fabs(rect.width) < kLimit &&
          std::fabs(rect.height) < kLimit)) {
        return;
    }
    const int size = roundedPixelSize(style.pixelSize);
    Utf8Decoder::decode(utf8, codepoints_);
    // The lines hold index ranges into codepoints_, which must stay unchanged until the loop below
    // has finished.
    layout_.layout(codepoints_, font_, size, rect.width, style.wordWrap);

    const float lineHeight = font_.lineHeight(size);
    const float blockHeight = lineHeight * static_cast<float>(layout_.lines().size());
    float top = rect.y;
    // A block taller than the rectangle sticks out evenly: height 20 with a block of 40 moves the
    // top up by 10.
    if (style.vertical == VerticalAlignment::Middle) top += (rect.height - blockHeight) * 0.5f;
    else if (style.vertical == VerticalAlignment::Bottom) top += rect.height - blockHeight;
    // A whole-pixel baseline, advanced by whole steps, keeps the glyphs of a line level and makes
    // the integer cast below exact.
    float baseline = std::round(top + font_.ascender(size));

    for (const TextLine& line : layout_.lines()) {
        float pen = rect.x;
        if (style.horizontal == HorizontalAlignment::Center) pen += (rect.width - line.width) * 0.5f;
        else if (style.horizontal == HorizontalAlignment::Right) pen += rect.width - line.width;
        // Index 0 makes kerning() return 0, so the first glyph of a line is not shifted.
        unsigned previous = 0;
        for (int i = line.begin; i < line.end; ++i) {
            if (TextLayout::invisible(codepoints_[i])) continue;
            const Glyph glyph = font_.glyph(displayedCodepoint(codepoints_[i]), size);
            pen += font_.kerning(previous, glyph.index, size);
            if (glyph.width > 0) {
                // The pen stays fractional and only the placement is rounded, so rounding errors
                // do not add up along the line. The coverage pointer is used at once, before the
                // next glyph() call can refill the store.
                canvas_.drawCoverage(frame_, static_cast<int>(std::lround(pen)) + glyph.left,
                                     static_cast<int>(baseline) - glyph.top, font_.coverage(glyph), glyph.width,
                                     glyph.height, style.color);
            }
            pen += glyph.advance;
            previous = glyph.index;
        }
        baseline += std::round(lineHeight);
    }
}

float FrameRenderer::measureText(std::string_view utf8, float pixelSize) {
    // Returns 0 without reporting the font error; that is left to drawText().
    if (!font_.ready()) return 0;
    Utf8Decoder::decode(utf8, codepoints_);
    return TextLayout::measure(codepoints_, 0, static_cast<int>(codepoints_.size()), font_,
                               roundedPixelSize(pixelSize));
}

}  // namespace engine
