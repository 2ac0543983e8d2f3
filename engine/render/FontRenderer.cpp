/*
 * Turns code points into coverage bitmaps and metrics through one FreeType face. glyph() looks in
 * cache_ and on a miss calls render(), which appends the bitmap to store_ and records its position
 * as an offset, since the vector may move as it grows. Kerning and line metrics are scaled from
 * font units, so they don't depend on the size last set on the face.
 */
#include "engine/render/FontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>

#include "engine/host/EngineHost.h"

namespace engine {

namespace {

// Bounds glyph memory when a run draws many sizes; the cache then refills.
constexpr std::size_t kMaxStoreBytes = 32u << 20;
constexpr int kMaxPixelSize = 1024;

std::string freetypeReason(FT_Error error) {
    if (const char* text = FT_Error_String(error)) return text;
    // Debian's FreeType is built without its error texts; name the usual ones.
    switch (error) {
        case FT_Err_Cannot_Open_Resource: return "cannot be opened";
        case FT_Err_Unknown_File_Format: return "not a font file";
        case FT_Err_Invalid_File_Format: return "broken font file";
        case FT_Err_Out_Of_Memory: return "out of memory";
        default: return "FreeType error " + std::to_string(error);
    }
}

}  // namespace

const std::string& defaultFontPath() { return host::current().fontPath; }

FontRenderer::FontRenderer() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        error_ = "FreeType could not be initialised";
    }
    cache_.reserve(512);
}

FontRenderer::~FontRenderer() {
    // The face goes first: FT_Done_FreeType() also destroys the library's faces, so closing one
    // afterwards would touch freed memory.
    closeFace();
    if (library_ != nullptr) FT_Done_FreeType(library_);
}

// Cache keys hold no font, so glyphs of the old face must go with it. Resetting the size to 0
// makes render() set it again on the next face.
void FontRenderer::closeFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
    face_ = nullptr;
    cache_.clear();
    store_.clear();
    currentPixelSize_ = 0;
    hasKerning_ = false;
}

// The old font is closed before the new one is tried, so a failed open leaves no font at all.
std::string FontRenderer::open(const std::string& path) {
    closeFace();
    path_ = path;
    if (library_ == nullptr) return error_ = "Cannot open font '" + path + "': FreeType could not be initialised";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return error_ = "Cannot open font '" + path + "': no such file";
    }
    FT_Face face = nullptr;
    FT_Error status = FT_New_Face(library_, path.c_str(), 0, &face);
    if (status != 0) {
        return error_ = "Cannot open font '" + path + "': " + freetypeReason(status);
    }
    // units_per_EM is the divisor in kerning() and the line metrics, so a face with 0 there is
    // turned away.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return error_ = "Cannot open font '" + path + "': not a scalable font";
    }
    face_ = face;
    hasKerning_ = FT_HAS_KERNING(face_);
    error_.clear();
    return {};
}

unsigned FontRenderer::glyphIndex(char32_t codepoint) const {
    return face_ != nullptr ? FT_Get_Char_Index(face_, codepoint) : 0;
}

Glyph FontRenderer::glyph(char32_t codepoint, int pixelSize) {
    if (face_ == nullptr || pixelSize <= 0 || pixelSize > kMaxPixelSize) return {};
    // Size in the upper 32 bits, code point in the lower: 'A' (65) at 20 pixels gives 20 * 2^32 +
    // 65 = 85899345985.
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    return render(codepoint, pixelSize, key);
}

Glyph FontRenderer::render(char32_t codepoint, int pixelSize, std::uint64_t key) {
    // Both are emptied together because cached offsets point into store_. The check runs before
    // the new bitmap is added, so the store can pass the limit by one glyph.
    if (store_.size() > kMaxStoreBytes) {
        cache_.clear();
        store_.clear();
    }
    if (currentPixelSize_ != pixelSize) {
        // This failure isn't cached, so the next call tries again.
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return {};
        currentPixelSize_ = pixelSize;
    }
    Glyph result;
    result.index = FT_Get_Char_Index(face_, codepoint);
    // Light hinting fits outlines vertically only, which suits the fractional
    // pen positions the layout uses.
    if (FT_Load_Glyph(face_, result.index, FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_LIGHT) == 0) {
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // linearHoriAdvance is the unhinted advance in 16.16 fixed point: 786432 / 65536 = 12
        // pixels.
        result.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
        result.left = slot->bitmap_left;
        result.top = slot->bitmap_top;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
            result.width = static_cast<int>(bitmap.width);
            result.height = static_cast<int>(bitmap.rows);
            result.offset = store_.size();
            store_.resize(store_.size() + static_cast<std::size_t>(result.width) * result.height);
            for (int row = 0; row < result.height; ++row) {
                // FreeType's rows may be padded, so they are copied one by one into a packed
                // bitmap. A negative pitch means the bottom row comes first in memory: with 3
                // rows, the top one starts at 2 * -pitch.
                const unsigned char* source = bitmap.pitch >= 0
                                                  ? bitmap.buffer + row * bitmap.pitch
                                                  : bitmap.buffer + (result.height - 1 - row) * -bitmap.pitch;
                std::copy(source, source + result.width,
                          store_.begin() + static_cast<std::ptrdiff_t>(result.offset + row * result.width));
            }
        }
    }
    // A glyph that failed to load is cached too, with no bitmap and no advance, so it isn't tried
    // again on each draw.
    return cache_.emplace(key, result).first->second;
}

float FontRenderer::kerning(unsigned leftIndex, unsigned rightIndex, int pixelSize) const {
    // hasKerning_ is true only while a face is open, so it also covers the null face.
    if (!hasKerning_ || leftIndex == 0 || rightIndex == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face_, leftIndex, rightIndex, FT_KERNING_UNSCALED, &delta) != 0) return 0;
    // Font units to pixels: -128 units at 16 pixels with 2048 units per em is -1 pixel.
    return static_cast<float>(delta.x) * pixelSize / face_->units_per_EM;
}

float FontRenderer::ascender(int pixelSize) const {
    if (face_ == nullptr) return 0;
    return static_cast<float>(face_->ascender) * pixelSize / face_->units_per_EM;
}

// For example, a height of 2400 units at 20 pixels with 2000 units per em gives 24 pixels.
float FontRenderer::lineHeight(int pixelSize) const {
    if (face_ == nullptr) return 0;
    return static_cast<float>(face_->height) * pixelSize / face_->units_per_EM;
}

}  // namespace engine
