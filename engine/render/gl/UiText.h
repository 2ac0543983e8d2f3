// The UI's text: lays a text out in its rectangle (TextLayout, at the
// screen's size so lines break as on the screen) and adds one coverage quad
// per glyph from the glyph atlas to the UI batch, each glyph rasterised at
// the frame's size where its pen lands. Holds the renderer's own font, which
// stands in for a font that cannot be read (reported once per font).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/FontRenderer.h"
#include "engine/render/PixelRect.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"

namespace engine::gl {

class GlyphAtlas;
class UiBatch;

class UiText {
public:
    using ErrorHandler = std::function<void(const std::string&)>;

    explicit UiText(const std::string& fontPath);

    FontRenderer& font() { return font_; }
    // The font to draw in: `chosen` when given and readable, else the
    // renderer's own; null when that cannot be read either.
    FontRenderer* pick(FontRenderer* chosen, const ErrorHandler& report);
    // `rect` in screen pixels; the frame is the screen times `uiScale`.
    void draw(PixelRect rect, std::string_view utf8, const TextStyle& style, FontRenderer& font, float uiScale,
              GlyphAtlas& atlas, UiBatch& ui);
    // The width of one line in the renderer's own font, screen pixels.
    float measure(std::string_view utf8, float pixelSize);

private:
    bool usable(FontRenderer& font, const ErrorHandler& report);

    FontRenderer font_;
    TextLayout layout_;
    std::vector<char32_t> codepoints_;
    std::vector<const FontRenderer*> errorsReported_;
};

}  // namespace engine::gl
