/*
 * Draws filled rectangles, scaled images and coverage masks into a frame buffer of three bytes per
 * pixel. Each drawing call first clips to the target, then works on the remaining pixels row by
 * row, blending or overwriting. Images take one of two paths: a plain row copy when no scaling or
 * tint applies, else bilinear sampling, where drawImage fills columns_ and rows_ with taps and
 * blit reads them. These buffers and mixedRow_ are reused between calls, so one canvas cannot run
 * two image draws at once.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/TextureSampler.h"

namespace engine {

namespace {

struct PixelSpan {
    int begin, end;  // [begin, end), clipped to the target
};

// Pixels whose centres lie in [start, start + length), clipped to [0, limit).
PixelSpan coveredPixels(float start, float length, int limit) {
    // Written as a negation so that a NaN length also gives the empty span.
    if (!(length > 0) || !std::isfinite(start) || !std::isfinite(length)) return {0, 0};
    // A rect from 0.6 with length 1 covers pixel 1 only, as ceil(0.1) is 1 and ceil(1.1) is 2. The
    // half-open span lets rects sharing an edge meet without a gap or a doubly blended pixel.
    double first = std::ceil(static_cast<double>(start) - 0.5);
    double last = std::ceil(static_cast<double>(start) + length - 0.5);
    // Clamped as doubles, since converting a value outside the range of int is undefined.
    int begin = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(limit)));
    int end = static_cast<int>(std::clamp(last, 0.0, static_cast<double>(limit)));
    return {begin, end};
}

Rgba8 toRgba8(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// The image drawn at its own size on whole-pixel offsets: rows are copied.
bool copyUnscaled(FrameBuffer& target, PixelRect rect, const Image& image, int x0, int x1, int y0, int y1) {
    // Other formats, scaling or fractional offsets need the sampler; false tells the caller so,
    // with the target untouched.
    if (image.format != PixelFormat::Rgb8 || rect.width != image.width || rect.height != image.height ||
        rect.x != std::floor(rect.x) || rect.y != std::floor(rect.y)) {
        return false;
    }
    const int sourceX = x0 - static_cast<int>(rect.x);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* source = image.row(y - static_cast<int>(rect.y)) + sourceX * 3;
        std::uint8_t* out = target.pixels().data() + (static_cast<std::size_t>(y) * target.width() + x0) * 3;
        std::memcpy(out, source, static_cast<std::size_t>(x1 - x0) * 3);
    }
    return true;
}

}  // namespace

void Canvas2D::fillRect(FrameBuffer& target, PixelRect rect, Color color) const {
    const Rgba8 c = toRgba8(color);
    if (c.a == 0) return;
    const PixelSpan xs = coveredPixels(rect.x, rect.width, target.width());
    const PixelSpan ys = coveredPixels(rect.y, rect.height, target.height());
    std::uint8_t* pixels = target.pixels().data();
    for (int y = ys.begin; y < ys.end; ++y) {
        std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * target.width() + xs.begin) * 3;
        for (int x = xs.begin; x < xs.end; ++x, p += 3) blendOver(p, c);
    }
}

void Canvas2D::drawImage(FrameBuffer& target, PixelRect rect, const Image& image, Color tint, bool opaque) {
    if (image.empty() || !image.consistent()) return;
    const PixelSpan xs = coveredPixels(rect.x, rect.width, target.width());
    const PixelSpan ys = coveredPixels(rect.y, rect.height, target.height());
    if (xs.begin >= xs.end || ys.begin >= ys.end) return;

    if (opaque && tint == Color{1, 1, 1, 1} && copyUnscaled(target, rect, image, xs.begin, xs.end, ys.begin, ys.end)) {
        return;
    }
    // Bilinear taps per destination column and row, computed once per call.
    auto fillTaps = [](std::vector<Tap>& taps, PixelSpan span, float start, float length, int texels) {
        taps.resize(static_cast<std::size_t>(span.end - span.begin));
        const float scale = texels / length;
        for (int i = span.begin; i < span.end; ++i) {
            // Clamped so the integer conversion below stays defined for any rect.
            float source = std::clamp((i + 0.5f - start) * scale - 0.5f, -1.0f, static_cast<float>(texels));
            float base = std::floor(source);
            int first = static_cast<int>(base);
            // Two texels over four pixels give positions -0.25, 0.25, 0.75 and 1.25. The second
            // pixel takes texels 0 and 1 with weight 64 of 256; the first has both taps clamped to
            // texel 0, so edges repeat the border texel.
            taps[i - span.begin] = {std::clamp(first, 0, texels - 1), std::clamp(first + 1, 0, texels - 1),
                                    static_cast<int>((source - base) * 256.0f)};
        }
    };
    fillTaps(columns_, xs, rect.x, rect.width, image.width);
    fillTaps(rows_, ys, rect.y, rect.height, image.height);
    if (image.format == PixelFormat::Rgba8) blit<4>(target, xs.begin, xs.end, ys.begin, ys.end, image, tint, opaque);
    else blit<3>(target, xs.begin, xs.end, ys.begin, ys.end, image, tint, opaque);
}

// Needs columns_ and rows_ filled for exactly this x0 to x1 and y0 to y1, as they are indexed from
// the span's start.
template <int Channels>
void Canvas2D::blit(FrameBuffer& target, int x0, int x1, int y0, int y1, const Image& image, Color tint,
                    bool opaque) {
    using Sampler = TextureSampler<Channels, true>;
    const Rgba8 t = toRgba8(tint);
    // An opaque draw ignores the tint's alpha, so only its colour decides whether tinting can be
    // skipped.
    const bool white = t.r == 255 && t.g == 255 && t.b == 255 && (opaque || t.a == 255);
    if (!opaque && t.a == 0) return;
    // Two passes per destination row: blend the two source rows into one row
    // of packed texels, then blend neighbouring texels of that row per
    // destination pixel. Locals keep the compiler from reloading members
    // after each byte store.
    mixedRow_.resize(static_cast<std::size_t>(image.width));
    std::uint32_t* const mixed = mixedRow_.data();
    const Tap* const columns = columns_.data();
    const Tap* const rows = rows_.data();
    const std::uint8_t* const source = image.pixels.data();
    std::uint8_t* const pixels = target.pixels().data();
    const std::size_t rowBytes = image.rowBytes();
    const int sourceWidth = image.width;
    // Taps are never negative, so -1 forces the first row to be mixed.
    int mixedFirst = -1, mixedSecond = -1, mixedWeight = -1;
    for (int y = y0; y < y1; ++y) {
        const Tap row = rows[y - y0];
        // Enlarged images often repeat a row's taps: 10 texels over 5120 rows move the weight by
        // 0.5 a row, so pairs of rows share one mixed row.
        if (row.first != mixedFirst || row.second != mixedSecond || row.weight != mixedWeight) {
            const std::uint8_t* top = source + row.first * rowBytes;
            const std::uint8_t* bottom = source + row.second * rowBytes;
            const auto weight = static_cast<std::uint32_t>(row.weight);
            // Mixed across the full source width, because column taps index this row by absolute
            // texel.
            for (int i = 0; i < sourceWidth; ++i) {
                mixed[i] = Sampler::lerpPacked(Sampler::packed(top + i * Channels),
                                               Sampler::packed(bottom + i * Channels), weight);
            }
            mixedFirst = row.first, mixedSecond = row.second, mixedWeight = row.weight;
        }
        std::uint8_t* out = pixels + (static_cast<std::size_t>(y) * target.width() + x0) * 3;
        for (int x = x0; x < x1; ++x, out += 3) {
            const Tap column = columns[x - x0];
            const std::uint32_t texel = Sampler::lerpPacked(mixed[column.first], mixed[column.second],
                                                            static_cast<std::uint32_t>(column.weight));
            const auto red = static_cast<std::uint8_t>(texel), green = static_cast<std::uint8_t>(texel >> 8),
                       blue = static_cast<std::uint8_t>(texel >> 16);
            if (opaque && white) {
                out[0] = red;
                out[1] = green;
                out[2] = blue;
                continue;
            }
            Rgba8 color{red, green, blue, static_cast<std::uint8_t>(texel >> 24)};
            if (!white) {
                // Alpha is tinted too, so a half-transparent tint fades the image when it is
                // blended.
                color = {multiply255(color.r, t.r), multiply255(color.g, t.g), multiply255(color.b, t.b),
                         multiply255(color.a, t.a)};
            }
            if (opaque) {
                // The alpha is dropped here, so transparent texels overwrite the target with their
                // colour.
                out[0] = color.r;
                out[1] = color.g;
                out[2] = color.b;
            } else if (color.a != 0) {
                blendOver(out, color);
            }
        }
    }
}

// The mask is tightly packed, one byte per pixel, with its top-left corner at (x, y). It may lie
// partly or wholly outside the target.
void Canvas2D::drawCoverage(FrameBuffer& target, int x, int y, const std::uint8_t* mask, int width, int height,
                            Color color) const {
    const Rgba8 c = toRgba8(color);
    if (c.a == 0 || mask == nullptr) return;
    const int xBegin = std::max(x, 0), xEnd = std::min(x + width, target.width());
    const int yBegin = std::max(y, 0), yEnd = std::min(y + height, target.height());
    std::uint8_t* pixels = target.pixels().data();
    for (int row = yBegin; row < yEnd; ++row) {
        // Skips mask rows and columns that were clipped: with x at -3, reading starts at byte 3 of
        // each row.
        const std::uint8_t* coverage = mask + static_cast<std::size_t>(row - y) * width + (xBegin - x);
        std::uint8_t* out = pixels + (static_cast<std::size_t>(row) * target.width() + xBegin) * 3;
        for (int column = xBegin; column < xEnd; ++column, ++coverage, out += 3) {
            if (*coverage == 0) continue;
            // Coverage scales only the alpha; the colour stays as given.
            blendOver(out, {c.r, c.g, c.b, multiply255(*coverage, c.a)});
        }
    }
}

}  // namespace engine
