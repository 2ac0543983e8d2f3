/*
 * Fills an Rgba8 image with the background colour, then composites the text over it one glyph
 * coverage bitmap at a time. The size is settled first, either by rounding a set fontSize or by a
 * binary search that lays the words out at each trial size. A final layout at that size gives the
 * line count and widths used to centre the block vertically and each line horizontally.
 */
#include "engine/render/TextPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/TextLayout.h"
#include "engine/UnicodeText.h"

namespace engine {
namespace {

// The share of each side the words may use: a margin keeps letters off the edge.
constexpr float kUsable = 0.92f;

// The lines in layout are index ranges into codepoints, so the two must come from the same layOut
// call. The size search reuses one instance, refilled at each trial.
struct Laid {
    std::vector<char32_t> codepoints;
    TextLayout layout;
};

void layOut(const Texture& t, FontRenderer& font, int size, bool wrap, Laid& out) {
    UnicodeText::decode(t.text, out.codepoints);
    out.layout.layout(out.codepoints, font, size, t.width * kUsable, wrap);
}

// Measures without wrapping, so the width is that of the longest line between explicit breaks.
// Both limits include the margin.
bool fits(const Texture& t, FontRenderer& font, int size, Laid& scratch) {
    layOut(t, font, size, false, scratch);
    float widest = 0;
    for (const TextLine& line : scratch.layout.lines()) widest = std::max(widest, line.width);
    const float height = font.lineHeight(size) * static_cast<float>(scratch.layout.lines().size());
    return widest <= t.width * kUsable && height <= t.height * kUsable;
}

// Source-over for colours not premultiplied by alpha, hence the division by outAlpha. White at
// half coverage over opaque black gives 0.5, stored as 128; over a fully transparent pixel the
// text colour comes out unchanged.
std::uint8_t blend(std::uint8_t under, float underAlpha, float over, float overAlpha, float outAlpha) {
    if (outAlpha <= 0) return 0;
    const float c = (over * overAlpha + under / 255.0f * underAlpha * (1 - overAlpha)) / outAlpha;
    return static_cast<std::uint8_t>(std::clamp(c * 255.0f + 0.5f, 0.0f, 255.0f));
}

}  // namespace

int TextPicture::pixelSize(const Texture& t, FontRenderer& font) {
    if (t.fontSize > 0) return std::max(1, static_cast<int>(std::lround(t.fontSize)));
    Laid scratch;
    int lo = 1, hi = std::max(1, t.height);
    while (lo < hi) {  // the largest size that fits; 1 when none does
        // Rounding up keeps mid above lo, so lo = mid always shrinks the range: with lo 1 and hi 2
        // it tries 2. The search relies on smaller sizes fitting whenever a larger one does.
        const int mid = (lo + hi + 1) / 2;
        if (fits(t, font, mid, scratch)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

Image TextPicture::draw(const Texture& t, FontRenderer& font) {
    Image out = Image::create(t.width, t.height, PixelFormat::Rgba8);
    const std::uint8_t bg[4] = {toByte(t.background.r), toByte(t.background.g), toByte(t.background.b),
                                toByte(t.background.a)};
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) std::copy(bg, bg + 4, out.pixels.begin() + i);
    if (!font.ready() || t.text.empty()) return out;

    const int size = pixelSize(t, font);
    Laid laid;
    // Wraps only at a set fontSize; a fitted size was measured unwrapped and must be laid out the
    // same way.
    layOut(t, font, size, t.fontSize > 0, laid);
    const float lineHeight = font.lineHeight(size);
    const float block = lineHeight * static_cast<float>(laid.layout.lines().size());
    // For height 100, two lines of 20 and an ascender of 15, the block starts at 30 and the first
    // baseline is at 45.
    float baseline = std::round((t.height - block) * 0.5f + font.ascender(size));
    for (const TextLine& line : laid.layout.lines()) {
        float pen = (t.width - line.width) * 0.5f;
        unsigned previous = 0;
        for (int i = line.begin; i < line.end; ++i) {
            if (TextLayout::invisible(laid.codepoints[i])) continue;
            const Glyph glyph = font.glyph(displayedCodepoint(laid.codepoints[i]), size);
            pen += font.kerning(previous, glyph.index, size);
            const int x0 = static_cast<int>(std::lround(pen)) + glyph.left;
            const int y0 = static_cast<int>(baseline) - glyph.top;
            const std::uint8_t* coverage = font.coverage(glyph);
            for (int y = 0; y < glyph.height; ++y) {
                const int py = y0 + y;
                // A set fontSize can make the text larger than the picture, so pixels outside it
                // are dropped here and in the column check.
                if (py < 0 || py >= t.height) continue;
                for (int x = 0; x < glyph.width; ++x) {
                    const int px = x0 + x;
                    if (px < 0 || px >= t.width) continue;
                    const float a = coverage[y * glyph.width + x] / 255.0f * t.color.a;
                    if (a <= 0) continue;
                    std::uint8_t* p = out.pixels.data() + (static_cast<std::size_t>(py) * t.width + px) * 4;
                    // The old alpha is taken before p[3] is overwritten, as all three colour
                    // blends need it.
                    const float under = p[3] / 255.0f;
                    const float alpha = a + under * (1 - a);
                    p[0] = blend(p[0], under, t.color.r, a, alpha);
                    p[1] = blend(p[1], under, t.color.g, a, alpha);
                    p[2] = blend(p[2], under, t.color.b, a, alpha);
                    p[3] = toByte(alpha);
                }
            }
            pen += glyph.advance;
            previous = glyph.index;
        }
        baseline += std::round(lineHeight);
    }
    return out;
}

}  // namespace engine
