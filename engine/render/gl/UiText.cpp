/*
 * Turns UTF-8 text into glyph quads through one shared scratch buffer: draw decodes into
 * codepoints_, layout_ splits that into lines, and a pen walks each line by index into the same
 * buffer. The pen advances at the unscaled size, and positions are multiplied by uiScale only when
 * a quad is placed. pick settles the font and reports an unreadable one, while measure answers 0
 * without a report. draw and measure both overwrite the buffer, so neither may run inside the
 * other.
 */
#include "engine/render/gl/UiText.h"

#include <algorithm>
#include <cmath>

#include "engine/UnicodeText.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/UiBatch.h"

namespace engine::gl {
namespace {

// Keeps sizes within 1 to 1024: 0.4 gives 1, 12.5 gives 13. The negated test also sends NaN to 1
// before lround could see it.
int roundedPixelSize(float pixelSize) {
    if (!(pixelSize >= 1)) return 1;
    return pixelSize > 1024 ? 1024 : static_cast<int>(std::lround(pixelSize));
}

}  // namespace

UiText::UiText(const std::string& fontPath) {
    font_.open(fontPath);
    codepoints_.reserve(256);
}

// errorsReported_ holds addresses that are only compared, never dereferenced.
bool UiText::usable(FontRenderer& font, const ErrorHandler& report) {
    if (font.ready()) return true;
    if (std::find(errorsReported_.begin(), errorsReported_.end(), &font) == errorsReported_.end()) {
        errorsReported_.push_back(&font);
        report(font.error() + (&font == &font_ ? "; text is not drawn" : "; its texts are drawn in the app's font"));
    }
    return false;
}

FontRenderer* UiText::pick(FontRenderer* chosen, const ErrorHandler& report) {
    // A font that cannot be read leaves the words in the renderer's own.
    if (chosen && !chosen->ready()) {
        // Called for its report alone; the font is already known to be unreadable.
        usable(*chosen, report);
        chosen = nullptr;
    }
    FontRenderer& font = chosen ? *chosen : font_;
    return usable(font, report) ? &font : nullptr;
}

void UiText::draw(PixelRect rect, std::string_view utf8, const TextStyle& style, FontRenderer& font, float uiScale,
                  GlyphAtlas& atlas, UiBatch& ui) {
    constexpr float kLimit = 1e7f;
    // NaN and infinity fail these comparisons too, so such a rectangle draws nothing.
    if (!(std::fabs(rect.x) < kLimit && std::fabs(rect.y) < kLimit && std::fabs(rect.width) < kLimit &&
          std::fabs(rect.height) < kLimit))
        return;
    const int size = roundedPixelSize(style.pixelSize);
    // Laid out at the screen's size, so lines break as on the screen; each
    // glyph is drawn at the frame's size where its pen lands.
    const bool scaled = uiScale != 1;
    // With pixelSize 15.4 and uiScale 2, layout uses 15 but drawing uses 31 (30.8 rounded), not
    // twice 15.
    const int drawnSize = scaled ? roundedPixelSize(style.pixelSize * uiScale) : size;
    UnicodeText::decode(utf8, codepoints_);
    layout_.layout(codepoints_, font, size, rect.width, style.wordWrap);
    const float lineHeight = font.lineHeight(size);
    const float blockHeight = lineHeight * static_cast<float>(layout_.lines().size());
    float top = rect.y;
    // A block taller than the rectangle makes the difference negative: Middle then overflows both
    // ends equally, Bottom overflows the top.
    if (style.vertical == VerticalAlignment::Middle) top += (rect.height - blockHeight) * 0.5f;
    else if (style.vertical == VerticalAlignment::Bottom) top += rect.height - blockHeight;
    float baseline = std::round(top + font.ascender(size));
    const Color color = style.color;
    for (const TextLine& line : layout_.lines()) {
        float pen = rect.x;
        if (style.horizontal == HorizontalAlignment::Center) pen += (rect.width - line.width) * 0.5f;
        else if (style.horizontal == HorizontalAlignment::Right) pen += rect.width - line.width;
        unsigned previous = 0;
        for (int i = line.begin; i < line.end; ++i) {
            // Skipped before `previous` changes, so the visible neighbours still kern with each
            // other.
            if (TextLayout::invisible(codepoints_[i])) continue;
            const char32_t cp = displayedCodepoint(codepoints_[i]);
            const Glyph glyph = font.glyph(cp, size);
            pen += font.kerning(previous, glyph.index, size);
            if (glyph.width > 0) {
                const Glyph drawn = scaled ? font.glyph(cp, drawnSize) : glyph;
                const GlyphAtlas::Slot slot = atlas.slot(font, cp, drawnSize, ui);
                // A glyph without a slot is left out, yet the pen still advances below, so the
                // rest of the line keeps its place.
                if (slot.ok && drawn.width > 0) {
                    // The pen itself is never rounded, so errors do not add up along the line: pen
                    // 10.4 at scale 1.5 lands on 16.
                    const PixelRect box{std::round(pen * uiScale) + drawn.left,
                                        std::round(baseline * uiScale) - drawn.top, static_cast<float>(drawn.width),
                                        static_cast<float>(drawn.height)};
                    ui.quad(box, slot.u0, slot.v0, slot.u1, slot.v1, color, UiBatch::Mode::Coverage, atlas.texture());
                }
            }
            pen += glyph.advance;
            previous = glyph.index;
        }
        baseline += std::round(lineHeight);
    }
}

float UiText::measure(std::string_view utf8, float pixelSize) {
    if (!font_.ready()) return 0;
    UnicodeText::decode(utf8, codepoints_);
    return TextLayout::measure(codepoints_, 0, static_cast<int>(codepoints_.size()), font_,
                               roundedPixelSize(pixelSize));
}

}  // namespace engine::gl
