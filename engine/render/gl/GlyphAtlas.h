// The glyphs the UI's text has used, as coverage in one 1024 x 1024 texture
// (red channel) shared by every font: keyed by font, pixel size and code
// point, packed in rows as they are first drawn, and started over when full
// (the text drawn so far is drawn first, so it keeps its pixels). Needs the
// renderer's context current.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/FontRenderer.h"

namespace engine::gl {

class UiBatch;

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;

    struct Slot {
        float u0, v0, u1, v1;
        bool ok = false;  // false: an empty glyph, or one larger than the atlas
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    unsigned texture() const { return texture_; }
    // Where the glyph is, uploaded at its first use. `ui` is drawn before the
    // atlas starts over, since its quads point into the old one.
    Slot slot(FontRenderer& font, char32_t codepoint, int pixelSize, UiBatch& ui);

private:
    unsigned texture_ = 0;
    int x_ = 0, y_ = 0, rowHeight_ = 0;
    std::unordered_map<std::uint64_t, Slot> slots_;
    std::vector<const FontRenderer*> fonts_;  // a font's place here keys its glyphs
};

}  // namespace engine::gl
