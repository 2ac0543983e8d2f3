// Text textures: the words are drawn centred and fitted inside the picture
// over its background; a font that cannot be read is reported, not drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Texture.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

Texture caption(std::string text, int w, int h) {
    Texture t;
    t.name = "caption";
    t.text = std::move(text);
    t.width = w;
    t.height = h;
    t.color = {1, 0.84f, 0, 1};
    t.background = {0, 0, 0.5f, 0.5f};
    return t;
}

// The box of pixels whose colour is mostly the letters' gold.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[0] > 128) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST(TextPicture, FittedWordsAreCentredInsideTheMarginsOverTheBackground) {
    TextureCache cache;
    for (const Texture& t : {caption("Vospel", 256, 64), caption("Noche de\nestrellas", 200, 200)}) {
        SCOPED_TRACE(t.text);
        const Image* image = cache.image(&t);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->format, PixelFormat::Rgba8);
        EXPECT_EQ(std::vector<int>(image->pixel(0, 0), image->pixel(0, 0) + 4), (std::vector<int>{0, 0, 128, 128}));
        const Ink ink = inkOf(*image);
        ASSERT_GE(ink.right, 0) << "no letters drawn";
        EXPECT_GE(ink.left, 2);
        EXPECT_LE(ink.right, t.width - 3);
        EXPECT_GE(ink.top, 2);
        EXPECT_LE(ink.bottom, t.height - 3);
        EXPECT_NEAR((ink.left + ink.right) / 2.0, t.width / 2.0, 4);
        // Fitted, so the words fill most of the picture's tighter side.
        EXPECT_GT(std::max((ink.right - ink.left) / double(t.width), (ink.bottom - ink.top) / double(t.height)), 0.6);
    }
}

TEST(TextPicture, AnUnreadableFontIsReportedOnceAndDrawsNothing) {
    TextureCache cache;
    std::vector<std::string> errors;
    cache.setErrorHandler([&](const std::string& e) { errors.push_back(e); });
    Texture t = caption("Vospel", 64, 32);
    t.font = "/nonexistent/font.ttf";
    EXPECT_EQ(cache.image(&t), nullptr);
    EXPECT_EQ(cache.image(&t), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("texture 'caption': "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("/nonexistent/font.ttf"), std::string::npos) << errors[0];
}

}  // namespace
