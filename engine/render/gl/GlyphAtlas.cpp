/*
 * Packs glyph coverage into one texture from left to right in rows and hands out texture
 * coordinates. A known glyph returns from the map; a new one is rasterised by the font, placed at
 * the cursor (x_, y_) and uploaded.
 */
#include "engine/render/gl/GlyphAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/render/gl/UiBatch.h"

namespace engine::gl {

GlyphAtlas::GlyphAtlas() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

GlyphAtlas::Slot GlyphAtlas::slot(FontRenderer& font, char32_t codepoint, int size, UiBatch& ui) {
    // Fonts are told apart by address and stay listed when the atlas starts over, so an index
    // keeps its meaning.
    auto known = std::find(fonts_.begin(), fonts_.end(), &font);
    if (known == fonts_.end()) known = fonts_.insert(fonts_.end(), &font);
    const auto fontIndex = static_cast<std::uint64_t>(known - fonts_.begin());
    // Code points need 21 bits, so they fit below the size at bit 24.
    const std::uint64_t key = (fontIndex << 48) | (static_cast<std::uint64_t>(size) << 24) | codepoint;
    if (auto it = slots_.find(key); it != slots_.end()) return it->second;
    const Glyph g = font.glyph(codepoint, size);
    Slot slot;
    if (g.width <= 0 || g.height <= 0 || g.width + 2 > kSize || g.height + 2 > kSize) return slot;
    // One texel is left between glyphs so linear filtering does not pick up a neighbour. At x_ =
    // 1000 a glyph 30 wide needs 1031 > 1024 and opens a new row.
    if (x_ + g.width + 1 > kSize) {
        x_ = 0;
        y_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (y_ + g.height + 1 > kSize) {
        // Full: the text drawn so far keeps its pixels, the atlas starts over.
        ui.flush();
        slots_.clear();
        x_ = y_ = rowHeight_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed bytes; under GL's default alignment of 4, a 5 wide glyph would be
    // read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x_, y_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, font.coverage(g));
    slot = {static_cast<float>(x_) / kSize, static_cast<float>(y_) / kSize, static_cast<float>(x_ + g.width) / kSize,
            static_cast<float>(y_ + g.height) / kSize, true};
    x_ += g.width + 1;
    rowHeight_ = std::max(rowHeight_, g.height);
    slots_[key] = slot;
    return slot;
}

}  // namespace engine::gl
