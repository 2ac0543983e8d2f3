/*
 * Checks the font renderer against the default font file, then the text layout that measures with
 * it. The fixture opens the font before its tests, while the failure test opens its own renderer
 * on bad paths. Text goes from UTF-8 to code points, and the layout returns lines as index ranges
 * into that array, so a test must keep the array it laid out in order to read the lines back.
 */
#include "engine/render/FontRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/TextLayout.h"
#include "engine/UnicodeText.h"

namespace engine {
namespace {

std::vector<char32_t> decoded(std::string_view text) {
    std::vector<char32_t> out;
    UnicodeText::decode(text, out);
    return out;
}

class FontRendererTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a machine without the font gives
    // one clear message instead of a string of glyph mismatches.
    void SetUp() override { ASSERT_EQ(font_.open(defaultFontPath()), "") << "install fonts-dejavu-core"; }
    FontRenderer font_;
};

TEST_F(FontRendererTest, EveryCharacterOfTheAppTextsHasARealGlyph) {
    const char* texts[] = {
        "¿Cómo funciona?",
        "Select the Artist that appears on the bottle´s front label:",
        "Escanea la etiqueta frontal de Lunaro o El Morvena (en esta marca tendrás que seleccionar también el "
        "nombre del Artista que aparece en la etiqueta)",
        "Disfruta la Vexaria Quelvaro de Realidad Aumentada. Puedes hacer fotos durante la misma y compartirlas en "
        "redes sociales #ARElMorvena #ARLunaro.",
        "Distancia aproximada: 30 cms.",
    };
    for (const char* text : texts) {
        for (char32_t c : decoded(text)) {
            // Index 0 is the font's missing-glyph slot, which would still draw a box and advance,
            // so the size checks below could not reveal a missing character.
            EXPECT_NE(font_.glyphIndex(c), 0u) << "no glyph for U+" << std::hex << static_cast<unsigned>(c);
            Glyph glyph = font_.glyph(c, 32);
            EXPECT_GT(glyph.advance, 0) << std::hex << static_cast<unsigned>(c);
            // A space moves the pen but has no ink, so only its advance is checked.
            if (c != U' ') {
                EXPECT_GT(glyph.width * glyph.height, 0) << "empty bitmap for U+" << std::hex
                                                         << static_cast<unsigned>(c);
            }
        }
    }
    // The accent mark U+00B4 is a glyph of its own, not the apostrophe's.
    EXPECT_NE(font_.glyphIndex(U'\u00B4'), font_.glyphIndex(U'\''));
}

TEST_F(FontRendererTest, GlyphsAreCachedAndSizeScalesMetricsAndKerning) {
    Glyph first = font_.glyph(U'A', 24);
    Glyph again = font_.glyph(U'A', 24);
    // Equal offsets show that the second request got the bitmap already stored for this character
    // and size.
    EXPECT_EQ(first.offset, again.offset);
    Glyph bigger = font_.glyph(U'A', 48);
    // The tolerance leaves no room for advances rounded to whole pixels: 16.4 at size 24 must
    // become 32.8 at 48, not 33.
    EXPECT_NEAR(bigger.advance, 2 * first.advance, 0.01);
    EXPECT_GT(bigger.height, first.height);
    EXPECT_NEAR(font_.lineHeight(48), 2 * font_.lineHeight(24), 0.01);
    EXPECT_GT(font_.ascender(24), 0);
    // Kerning pulls "AV" together, scaled with the size; no glyph, no kerning.
    const unsigned a = font_.glyphIndex(U'A'), v = font_.glyphIndex(U'V');
    EXPECT_LT(font_.kerning(a, v, 40), -1);
    EXPECT_NEAR(font_.kerning(a, v, 80), 2 * font_.kerning(a, v, 40), 1e-3);
    EXPECT_EQ(font_.kerning(0, v, 40), 0);
}

TEST(FontRendererFailure, MissingOrBrokenFontLeavesItNotReady) {
    FontRenderer font;
    const std::string missing = "/nonexistent/fonts/Nothing.ttf";
    std::string error = font.open(missing);
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(font.ready());
    EXPECT_EQ(font.error(), error);
    // After a failed open the queries can still be called and answer with zeros.
    EXPECT_EQ(font.glyph(U'A', 24).width, 0);
    EXPECT_EQ(font.glyphIndex(U'A'), 0u);
    EXPECT_EQ(font.lineHeight(24), 0);

    // A file that exists but is no font.
    const std::string notAFont = (std::filesystem::temp_directory_path() / "font_renderer_test_not_a_font.ttf").string();
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // open reads it.
    std::ofstream(notAFont) << "plain text, no font tables";
    error = font.open(notAFont);
    std::filesystem::remove(notAFont);
    EXPECT_NE(error.find(notAFont), std::string::npos) << error;
    EXPECT_NE(error.find("not a font file"), std::string::npos) << error;
    EXPECT_FALSE(font.ready());
}

TEST_F(FontRendererTest, LayoutWrapsAtSpacesAndBreaksOverlongWords) {
    TextLayout layout;
    const int size = 20;
    // Each line is a half-open range [begin, end) of the latest layout, so the array passed in
    // must be the one just laid out.
    auto lineTexts = [&](const std::vector<char32_t>& text) {
        std::vector<std::u32string> out;
        for (const TextLine& line : layout.lines()) out.emplace_back(text.begin() + line.begin, text.begin() + line.end);
        return out;
    };

    std::vector<char32_t> text = decoded("Escanear etiqueta");
    const float whole = TextLayout::measure(text, 0, static_cast<int>(text.size()), font_, size);
    layout.layout(text, font_, size, whole + 1, true);
    EXPECT_EQ(lineTexts(text), (std::vector<std::u32string>{U"Escanear etiqueta"}));
    layout.layout(text, font_, size, whole - 1, true);
    // The space at the break belongs to neither line: the ranges are [0, 8) and [9, 17).
    EXPECT_EQ(lineTexts(text), (std::vector<std::u32string>{U"Escanear", U"etiqueta"}));
    for (const TextLine& line : layout.lines()) EXPECT_LE(line.width, whole - 1);
    layout.layout(text, font_, size, 10, false);  // no wrap: one line whatever the width
    EXPECT_EQ(layout.lines().size(), 1u);

    // Explicit breaks; trailing blanks take no width.
    text = decoded("Vexaria \nNext");
    layout.layout(text, font_, size, 1000, true);
    ASSERT_EQ(layout.lines().size(), 2u);
    // Index 7 is the blank before the newline, so measuring [0, 7) covers just the letters of
    // "Vexaria".
    EXPECT_NEAR(layout.lines()[0].width, TextLayout::measure(text, 0, 7, font_, size), 1e-3);

    // A word wider than the line is cut between letters, never lost.
    text = decoded("Comenzar");
    const float letter = font_.glyph(U'C', size).advance;
    layout.layout(text, font_, size, letter * 3, true);
    std::u32string joined;
    for (const auto& line : lineTexts(text)) joined += line;
    // Joining the pieces shows that no letter is dropped or repeated at a cut.
    EXPECT_EQ(joined, U"Comenzar");
    EXPECT_GE(layout.lines().size(), 3u);

    // Zero width: every letter on its own line, no endless loop.
    layout.layout(text, font_, size, 0, true);
    // A line takes at least one letter even when it doesn't fit, so eight letters give eight
    // lines.
    EXPECT_EQ(layout.lines().size(), text.size());
}

}  // namespace
}  // namespace engine
