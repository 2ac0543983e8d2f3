// One TrueType font through FreeType: glyph coverage bitmaps cached per code
// point and pixel size, advances, kerning and line metrics for laying out
// text. GlRenderer draws text with it; TextLayout measures with it.
// A font that cannot be opened leaves the renderer not ready(): every glyph
// is empty and error() says why.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace engine {

// The font the app's texts are drawn in: the host's (the desktop's is
// DejaVu Sans of Debian's fonts-dejavu-core).
const std::string& defaultFontPath();

struct Glyph {
    unsigned index = 0;     // glyph index in the font; 0 is the font's "missing glyph"
    int width = 0;          // bitmap size in pixels
    int height = 0;
    int left = 0;           // bitmap offset from the pen position, x right
    int top = 0;            // bitmap top above the baseline, y up
    float advance = 0;      // pen movement in pixels
    std::size_t offset = 0; // start of the coverage bitmap in the cache's store
};

class FontRenderer {
public:
    FontRenderer();
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    // Opens the font at `path`, replacing any font opened before. Returns an
    // empty string on success, else the error text (also kept in error()).
    std::string open(const std::string& path);
    bool ready() const { return face_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

    // Glyph index for a code point, 0 when the font has no glyph for it.
    unsigned glyphIndex(char32_t codepoint) const;
    // Cached after the first call for each (code point, size). Its coverage
    // stays valid until the next glyph() call (the cache may be refilled).
    Glyph glyph(char32_t codepoint, int pixelSize);
    // width * height coverage bytes (0 transparent .. 255 opaque), row by row.
    const std::uint8_t* coverage(const Glyph& glyph) const { return store_.data() + glyph.offset; }
    // Extra pen movement between two glyphs, in pixels (usually <= 0).
    float kerning(unsigned leftIndex, unsigned rightIndex, int pixelSize) const;

    float ascender(int pixelSize) const;   // baseline below the line top
    float lineHeight(int pixelSize) const; // baseline to baseline

private:
    Glyph render(char32_t codepoint, int pixelSize, std::uint64_t key);
    void closeFace();

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::string path_;
    std::string error_;
    bool hasKerning_ = false;
    int currentPixelSize_ = 0;
    std::unordered_map<std::uint64_t, Glyph> cache_;
    std::vector<std::uint8_t> store_;
};

}  // namespace engine
