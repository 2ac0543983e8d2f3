// Breaks a run of code points into lines for one pixel size: explicit line
// breaks, and with word wrap greedy breaking at spaces (a word wider than the
// line is broken between letters). Lines carry their measured width without
// trailing spaces, which is what alignment uses. GlRenderer::drawText
// calls it; the buffers are kept between calls.
#pragma once

#include <vector>

#include "engine/render/FontRenderer.h"

namespace engine {

struct TextLine {
    int begin = 0;  // code point range [begin, end) of the laid-out text
    int end = 0;
    float width = 0;
};

class TextLayout {
public:
    // maxWidth is used only when wordWrap is set.
    void layout(const std::vector<char32_t>& text, FontRenderer& font, int pixelSize, float maxWidth, bool wordWrap);
    const std::vector<TextLine>& lines() const { return lines_; }

    // Width of text[begin, end) on one line, kerning included.
    static float measure(const std::vector<char32_t>& text, int begin, int end, FontRenderer& font, int pixelSize);
    // Whether a code point draws nothing and takes no room (controls, line breaks).
    static bool invisible(char32_t c) { return c < 0x20 && c != '\t'; }

private:
    void addLine(const std::vector<char32_t>& text, int begin, int end, FontRenderer& font, int pixelSize);

    std::vector<TextLine> lines_;
};

// Tabs advance like a space.
inline char32_t displayedCodepoint(char32_t c) { return c == '\t' ? U' ' : c; }

}  // namespace engine
