/*
 * Walks the code points once, keeping a running pen position and the last space as a possible
 * break, and turns them into line ranges. Each finished range goes through addLine, which measures
 * it afresh, so stored widths do not depend on the pen. Glyph advances and kerning come from the
 * caller's FontRenderer at one pixel size.
 */
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

float TextLayout::measure(const std::vector<char32_t>& text, int begin, int end, FontRenderer& font,
                          int pixelSize) {
    float width = 0;
    unsigned previous = 0;
    for (int i = begin; i < end; ++i) {
        if (invisible(text[i])) continue;
        Glyph glyph = font.glyph(displayedCodepoint(text[i]), pixelSize);
        width += font.kerning(previous, glyph.index, pixelSize) + glyph.advance;
        previous = glyph.index;
    }
    return width;
}

void TextLayout::addLine(const std::vector<char32_t>& text, int begin, int end, FontRenderer& font,
                         int pixelSize) {
    // Only the width leaves out trailing spaces; the stored range still holds them.
    int visibleEnd = end;
    while (visibleEnd > begin && isSpace(text[visibleEnd - 1])) --visibleEnd;
    lines_.push_back({begin, end, measure(text, begin, visibleEnd, font, pixelSize)});
}

void TextLayout::layout(const std::vector<char32_t>& text, FontRenderer& font, int pixelSize, float maxWidth,
                        bool wordWrap) {
    lines_.clear();
    const int count = static_cast<int>(text.size());
    int lineStart = 0;
    int lastSpace = -1;  // last space on the current line, a place to break
    float pen = 0;
    unsigned previous = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            addLine(text, lineStart, i, font, pixelSize);
            lineStart = i + 1;
            lastSpace = -1;
            pen = 0;
            previous = 0;
            continue;
        }
        if (invisible(c)) continue;
        Glyph glyph = font.glyph(displayedCodepoint(c), pixelSize);
        float advance = font.kerning(previous, glyph.index, pixelSize) + glyph.advance;
        // Spaces never trigger a wrap, so they may hang past maxWidth, and i > lineStart lets a
        // glyph wider than the line stand at its start. With 10-wide glyphs and maxWidth 40, the d
        // of "ab cd" would reach 50: [0, 2) is stored and d continues from pen 10, after c.
        if (wordWrap && !isSpace(c) && i > lineStart && pen + advance > maxWidth) {
            if (lastSpace >= lineStart) {
                addLine(text, lineStart, lastSpace, font, pixelSize);
                lineStart = lastSpace + 1;
            } else {
                addLine(text, lineStart, i, font, pixelSize);
                lineStart = i;
            }
            // Spaces where a line was broken do not start the next line.
            while (lineStart < i && isSpace(text[lineStart])) ++lineStart;
            lastSpace = -1;
            pen = measure(text, lineStart, i, font, pixelSize);
            previous = lineStart < i ? font.glyph(displayedCodepoint(text[i - 1]), pixelSize).index : 0;
            advance = font.kerning(previous, glyph.index, pixelSize) + glyph.advance;
        }
        if (isSpace(c)) lastSpace = i;
        pen += advance;
        previous = glyph.index;
    }
    // Runs even for empty text or after a final line break, so the result has at least one line.
    addLine(text, lineStart, count, font, pixelSize);
}

}  // namespace engine
