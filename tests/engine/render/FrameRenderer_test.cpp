#include "engine/render/FrameRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};

std::ostream& operator<<(std::ostream& out, Rgb c) { return out << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb at(const FrameBuffer& frame, int x, int y) {
    const std::uint8_t* p = frame.pixel(x, y);
    return {p[0], p[1], p[2]};
}

struct Bounds {
    int minX = std::numeric_limits<int>::max(), minY = std::numeric_limits<int>::max();
    int maxX = -1, maxY = -1;
    int count = 0;
};

// Pixels that differ from `background`.
Bounds inked(const FrameBuffer& frame, Rgb background = {0, 0, 0}) {
    Bounds b;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (at(frame, x, y) == background) continue;
            ++b.count;
            b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

Image solid(int width, int height, Rgb c, int alpha = -1) {
    Image image = Image::create(width, height, alpha < 0 ? PixelFormat::Rgb8 : PixelFormat::Rgba8);
    const int n = image.channels();
    for (std::size_t i = 0; i < image.pixels.size(); i += n) {
        image.pixels[i] = static_cast<std::uint8_t>(c.r);
        image.pixels[i + 1] = static_cast<std::uint8_t>(c.g);
        image.pixels[i + 2] = static_cast<std::uint8_t>(c.b);
        if (n == 4) image.pixels[i + 3] = static_cast<std::uint8_t>(alpha);
    }
    return image;
}

// 200x100 screen, 90 degrees vertical field of view: focal length 50 px,
// principal point (100, 50); the camera sits at the origin looking along +z.
class FrameRendererTest : public ::testing::Test {
protected:
    FrameRendererTest() : renderer_(200, 100) {
        camera_ = PinholeCamera::fromFieldOfView(90, 200, 100, 0.1f, 100);
        renderer_.setErrorHandler([this](const std::string& text) { errors_.push_back(text); });
        renderer_.beginFrame(camera_, {0, 0, 0, 1});
    }
    static std::array<Vec3, 4> rectangleAt(float z, float halfWidth, float halfHeight) {
        return {Vec3{-halfWidth, -halfHeight, z}, Vec3{halfWidth, -halfHeight, z}, Vec3{halfWidth, halfHeight, z},
                Vec3{-halfWidth, halfHeight, z}};
    }
    const FrameBuffer& frame() const { return renderer_.frame(); }

    PinholeCamera camera_;
    FrameRenderer renderer_;
    std::vector<std::string> errors_;
};

TEST_F(FrameRendererTest, QuadCoversExactlyThePixelsItProjectsTo) {
    // x in [-1, 1], y in [-0.4, 0.4] at z = 2 projects to x [75, 125], y [40, 60].
    renderer_.drawQuad(rectangleAt(2, 1, 0.4f), {1, 0.5f, 0, 1});
    Bounds b = inked(frame());
    EXPECT_EQ(b.minX, 75);
    EXPECT_EQ(b.maxX, 124);
    EXPECT_EQ(b.minY, 40);
    EXPECT_EQ(b.maxY, 59);
    EXPECT_EQ(b.count, 50 * 20) << "every pixel once, no holes along the diagonal";
    EXPECT_EQ(at(frame(), 100, 50), (Rgb{255, 128, 0}));
    EXPECT_FLOAT_EQ(frame().depth()[50 * 200 + 100], 2.0f);
}

TEST_F(FrameRendererTest, TextureAppearsUprightAndUnmirrored) {
    // 2x2 texture, top row first: red, green / blue, white.
    Image texture = Image::create(2, 2, PixelFormat::Rgb8);
    texture.pixels = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    renderer_.setTextureFilter(TextureFilter::Nearest);
    renderer_.drawQuad(rectangleAt(2, 1, 0.4f), {1, 1, 1, 1}, &texture);
    EXPECT_EQ(at(frame(), 80, 42), (Rgb{255, 0, 0}));     // top-left
    EXPECT_EQ(at(frame(), 120, 42), (Rgb{0, 255, 0}));    // top-right
    EXPECT_EQ(at(frame(), 80, 57), (Rgb{0, 0, 255}));     // bottom-left
    EXPECT_EQ(at(frame(), 120, 57), (Rgb{255, 255, 255}));  // bottom-right

    // The colour tints the texture.
    renderer_.drawQuad(rectangleAt(1.5f, 1, 0.4f), {1, 0.5f, 1, 1}, &texture);
    EXPECT_EQ(at(frame(), 130, 45), (Rgb{0, 128, 0}));
}

TEST_F(FrameRendererTest, TextureIsPerspectiveCorrect) {
    // A floor-like quad leaning away: the texture's halfway line lies at the
    // depth halfway along the quad (z = 3), not halfway across the screen.
    Image texture = Image::create(1, 2, PixelFormat::Rgb8);
    texture.pixels = {255, 0, 0, 0, 0, 255};  // far half red, near half blue
    renderer_.setTextureFilter(TextureFilter::Nearest);
    renderer_.drawQuad({Vec3{-1, -1, 2}, Vec3{1, -1, 2}, Vec3{1, -1, 4}, Vec3{-1, -1, 4}}, {1, 1, 1, 1}, &texture);
    // Depth 3 is at pixel y = 50 + 50 / 3 = 66.7; the screen middle of the
    // quad (y = 68.75) would be the affine, wrong answer.
    EXPECT_EQ(at(frame(), 100, 65), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(frame(), 100, 68), (Rgb{0, 0, 255}));
}

TEST_F(FrameRendererTest, NearerSurfacesHideFartherOnesWhateverTheDrawOrder) {
    for (bool nearFirst : {true, false}) {
        renderer_.beginFrame(camera_, {0, 0, 0, 1});
        auto nearQuad = [&] { renderer_.drawQuad(rectangleAt(2, 0.5f, 0.5f), {1, 0, 0, 1}); };
        auto farQuad = [&] { renderer_.drawQuad(rectangleAt(4, 3, 1.5f), {0, 0, 1, 1}); };
        if (nearFirst) nearQuad(), farQuad();
        else farQuad(), nearQuad();
        EXPECT_EQ(at(frame(), 100, 50), (Rgb{255, 0, 0})) << "near first: " << nearFirst;
        EXPECT_EQ(at(frame(), 70, 50), (Rgb{0, 0, 255})) << "near first: " << nearFirst;
    }
    // Translucent surfaces blend over what is behind them but do not hide
    // what is drawn behind them later.
    renderer_.beginFrame(camera_, {0, 0, 0, 1});
    renderer_.drawQuad(rectangleAt(2, 0.5f, 0.5f), {1, 1, 1, 0.5f});
    EXPECT_EQ(at(frame(), 100, 50), (Rgb{128, 128, 128}));
    renderer_.drawQuad(rectangleAt(4, 3, 1.5f), {0, 0, 1, 1});
    EXPECT_EQ(at(frame(), 100, 50), (Rgb{0, 0, 255}));
}

TEST_F(FrameRendererTest, GeometryCrossingOrBehindTheCameraIsClipped) {
    // A floor at y = -1 from behind the camera to z = 10: drawn below its
    // horizon (y = 50 + 50 / 10 = 55), nothing above it, and no stray pixels.
    renderer_.drawQuad({Vec3{-10, -1, -10}, Vec3{10, -1, -10}, Vec3{10, -1, 10}, Vec3{-10, -1, 10}}, {0, 1, 0, 1});
    Bounds b = inked(frame());
    EXPECT_EQ(b.minY, 55);
    EXPECT_EQ(b.maxY, 99);
    for (int x = 0; x < 200; ++x) ASSERT_EQ(at(frame(), x, 99), (Rgb{0, 255, 0})) << x;

    // Wholly behind the camera, beyond the far plane, degenerate or not a
    // number: nothing is drawn.
    renderer_.beginFrame(camera_, {0, 0, 0, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    renderer_.drawQuad(rectangleAt(-3, 1, 1), {1, 1, 1, 1});
    renderer_.drawQuad(rectangleAt(200, 100, 100), {1, 1, 1, 1});
    renderer_.drawQuad({Vec3{0, 0, 2}, Vec3{0, 0, 2}, Vec3{0, 0, 2}, Vec3{0, 0, 2}}, {1, 1, 1, 1});
    renderer_.drawQuad({Vec3{nan, 0, 2}, Vec3{1, 0, 2}, Vec3{1, 1, 2}, Vec3{0, 1, 2}}, {1, 1, 1, 1});
    renderer_.drawQuad({Vec3{0, 0, inf}, Vec3{1, 0, 2}, Vec3{1, 1, 2}, Vec3{0, 1, 2}}, {1, 1, 1, 1});
    EXPECT_EQ(inked(frame()).count, 0);

    // Huge and very near: covers the whole screen without garbage.
    renderer_.drawQuad(rectangleAt(0.2f, 1e6f, 1e6f), {1, 0, 0, 1});
    EXPECT_EQ(inked(frame(), {255, 0, 0}).count, 0);
}

TEST_F(FrameRendererTest, BoxShowsOnlyItsFrontFaces) {
    // Unit box at z = 3: the face at z = 2.5 projects to x [90, 110], y [40, 60].
    renderer_.drawBox({0, 0, 3}, Quat::identity(), {1, 1, 1}, {1, 1, 0, 1});
    Bounds b = inked(frame());
    EXPECT_EQ(b.count, 20 * 20);
    EXPECT_EQ(b.minX, 90);
    EXPECT_EQ(b.maxY, 59);
    EXPECT_NEAR(frame().depth()[50 * 200 + 100], 2.5f, 1e-5);

    // Turned and translucent: each covered pixel is blended exactly once, so
    // faces turned away were not drawn.
    renderer_.beginFrame(camera_, {0, 0, 0, 1});
    renderer_.drawBox({0, 0, 3}, Quat::euler(30, 45, 0), {1, 1.2f, 0.8f}, {1, 1, 1, 0.5f});
    int once = 0, other = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            Rgb c = at(frame(), x, y);
            if (c == Rgb{128, 128, 128}) ++once;
            else if (c != Rgb{0, 0, 0}) ++other;
        }
    }
    EXPECT_GT(once, 400);
    EXPECT_EQ(other, 0);
}

TEST_F(FrameRendererTest, BackgroundFillsTheScreenCroppingTheOverflowEvenly) {
    // The image is striped across its cropped axis: a quarter red, half green,
    // a quarter blue; filled and centred, the screen shows only the green.
    struct Case {
        int imageWidth, imageHeight;
        bool stripesAcrossRows;
    };
    const Case cases[] = {
        {100, 100, true},   // square image on a wide screen: top and bottom cropped
        {400, 100, false},  // wider image: left and right cropped
        {640, 480, true},   // 4:3 camera image: scaled by 200/640... then cropped vertically
    };
    for (const Case& c : cases) {
        Image image = Image::create(c.imageWidth, c.imageHeight, PixelFormat::Rgb8);
        for (int y = 0; y < c.imageHeight; ++y) {
            for (int x = 0; x < c.imageWidth; ++x) {
                int along = c.stripesAcrossRows ? y : x, length = c.stripesAcrossRows ? c.imageHeight : c.imageWidth;
                std::uint8_t* p = image.pixels.data() + (y * c.imageWidth + x) * 3;
                p[0] = along < length / 4 ? 255 : 0;
                p[1] = along >= length / 4 && along < length * 3 / 4 ? 255 : 0;
                p[2] = along >= length * 3 / 4 ? 255 : 0;
            }
        }
        renderer_.beginFrame(camera_, {0, 0, 0, 1});
        renderer_.drawBackground(image);
        if (c.stripesAcrossRows && c.imageWidth == 640) {
            // 640x480 -> scale 0.3125, 200x150, 25 rows cropped above and
            // below; the visible band holds rows 80..400 of the image, so the
            // red/green boundary (row 120) lands at y = 120 * 0.3125 - 25 = 12.5.
            EXPECT_EQ(at(frame(), 100, 10), (Rgb{255, 0, 0}));
            EXPECT_EQ(at(frame(), 100, 15), (Rgb{0, 255, 0}));
            EXPECT_EQ(at(frame(), 100, 89), (Rgb{0, 0, 255}));
            EXPECT_EQ(at(frame(), 0, 50), (Rgb{0, 255, 0}));
            EXPECT_EQ(at(frame(), 199, 50), (Rgb{0, 255, 0}));
            continue;
        }
        for (int y = 1; y < 99; ++y) {
            for (int x = 1; x < 199; ++x) {
                ASSERT_EQ(at(frame(), x, y), (Rgb{0, 255, 0})) << c.imageWidth << "x" << c.imageHeight << " at " << x
                                                               << "," << y;
            }
        }
    }
}

TEST_F(FrameRendererTest, RectanglesAndImagesBlendOnPixelCentres) {
    // Centres in [10.2, 14.7) x [5.7, 8.7): columns 10..14, rows 6..8.
    renderer_.drawRect2D({10.2f, 5.7f, 4.5f, 3}, {1, 1, 1, 0.5f});
    Bounds b = inked(frame());
    EXPECT_EQ(b.minX, 10);
    EXPECT_EQ(b.maxX, 14);
    EXPECT_EQ(b.minY, 6);
    EXPECT_EQ(b.maxY, 8);
    EXPECT_EQ(b.count, 15);
    EXPECT_EQ(at(frame(), 12, 7), (Rgb{128, 128, 128}));

    // Image colour times tint; alpha of texel and tint together blend.
    Image red = solid(4, 4, {255, 0, 0}, 255);
    renderer_.drawImage2D({50, 50, 20, 20}, red, {1, 1, 1, 0.5f});
    EXPECT_EQ(at(frame(), 60, 60), (Rgb{128, 0, 0}));
    Image halfTransparentWhite = solid(3, 3, {255, 255, 255}, 128);
    renderer_.drawImage2D({100, 50, 20, 20}, halfTransparentWhite, {1, 0, 1, 1});
    EXPECT_EQ(at(frame(), 110, 60), (Rgb{128, 0, 128}));
    // Rectangles off screen or empty draw nothing and do not fail.
    renderer_.drawRect2D({-50, -50, 10, 10}, {1, 1, 1, 1});
    renderer_.drawRect2D({300, 10, 10, 10}, {1, 1, 1, 1});
    renderer_.drawImage2D({10, 80, 0, 10}, red);
    renderer_.drawImage2D({10, 80, 10, 10}, Image{});
    // Absurd rectangles (from a broken layout) draw nothing and stay defined.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    renderer_.drawRect2D({nan, 0, 10, 10}, {1, 1, 1, 1});
    renderer_.drawImage2D({-1e30f, 0, 1e-30f, 1e30f}, red);
    renderer_.drawText({1e30f, 0, 100, 20}, "Next", 20, {1, 1, 1, 1});
    EXPECT_EQ(inked(frame()).count, 15 + 400 + 400);
}

TEST_F(FrameRendererTest, TextIsDrawnInsideItsRectangleWithTheRequestedAlignment) {
    const PixelRect rect{10, 10, 180, 80};
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
    };
    const Case cases[] = {{HorizontalAlignment::Left, VerticalAlignment::Top},
                          {HorizontalAlignment::Center, VerticalAlignment::Middle},
                          {HorizontalAlignment::Right, VerticalAlignment::Bottom}};
    const float width = renderer_.measureText("¿Cómo funciona?", 16);
    ASSERT_GT(width, 60);
    for (const Case& c : cases) {
        renderer_.beginFrame(camera_, {0, 0, 0, 1});
        renderer_.drawText(rect, "¿Cómo funciona?", 16, {1, 1, 1, 1}, c.horizontal, c.vertical);
        Bounds b = inked(frame());
        ASSERT_GT(b.count, 100);
        EXPECT_GE(b.minX, 10);
        EXPECT_LE(b.maxX, 190);
        EXPECT_GE(b.minY, 10);
        EXPECT_LE(b.maxY, 90);
        const float inkWidth = static_cast<float>(b.maxX - b.minX + 1);
        EXPECT_NEAR(inkWidth, width, 4);
        switch (c.horizontal) {
            case HorizontalAlignment::Left: EXPECT_LE(b.minX, 12); break;
            case HorizontalAlignment::Center: EXPECT_NEAR((b.minX + b.maxX + 1) / 2.0, 100, 3); break;
            case HorizontalAlignment::Right: EXPECT_GE(b.maxX, 187); break;
        }
        switch (c.vertical) {
            case VerticalAlignment::Top: EXPECT_LE(b.minY, 16); break;
            case VerticalAlignment::Middle: EXPECT_NEAR((b.minY + b.maxY + 1) / 2.0, 50, 4); break;
            case VerticalAlignment::Bottom: EXPECT_GE(b.maxY, 84); break;
        }
    }
    // Wrapped into a narrow box, the text takes several lines and stays in it.
    renderer_.beginFrame(camera_, {0, 0, 0, 1});
    renderer_.drawText({20, 5, 70, 90}, "Select the Artist that appears on the bottle´s front label:", 12,
                       {1, 1, 1, 1});
    Bounds wrapped = inked(frame());
    EXPECT_GE(wrapped.minX, 20);
    EXPECT_LE(wrapped.maxX, 90);
    EXPECT_GT(wrapped.maxY - wrapped.minY, 50);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FrameRendererTest, BadUtf8DrawsReplacementMarksWithoutFailing) {
    renderer_.drawText({0, 0, 200, 100}, "a\xFF\xC3", 20, {1, 1, 1, 1});
    EXPECT_GT(inked(frame()).count, 20);
    const float width = renderer_.measureText("a\xFF\xC3", 20);
    EXPECT_NEAR(width, renderer_.measureText("a\xEF\xBF\xBD\xEF\xBF\xBD", 20), 1e-3);
}

TEST(FrameRendererWithoutFont, ReportsTheMissingFontOnceAndDrawsEverythingElse) {
    std::vector<std::string> errors;
    FrameRenderer renderer(64, 32, "/nonexistent/fonts/Missing.ttf");
    renderer.setErrorHandler([&](const std::string& text) { errors.push_back(text); });
    renderer.beginFrame(PinholeCamera::fromFieldOfView(60, 64, 32), {0, 0, 0, 1});
    renderer.drawText({0, 0, 64, 32}, "Next", 20, {1, 1, 1, 1});
    renderer.drawText({0, 0, 64, 32}, "Start", 20, {1, 1, 1, 1});
    EXPECT_EQ(renderer.measureText("Next", 20), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/fonts/Missing.ttf"), std::string::npos) << errors[0];
    EXPECT_EQ(inked(renderer.frame()).count, 0);
    renderer.drawRect2D({0, 0, 8, 8}, {1, 1, 1, 1});
    EXPECT_EQ(inked(renderer.frame()).count, 64);
}

TEST(FrameBufferPixels, AreTightlyPackedRgbTopRowFirst) {
    FrameBuffer frame(3, 2);
    frame.clear({0, 0, 1, 1});
    frame.pixels()[(1 * 3 + 2) * 3] = 200;  // bottom-right pixel's red
    EXPECT_EQ(frame.pixels().size(), 3u * 2 * 3);
    Image copy = frame.toImage();
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.height, 2);
    EXPECT_EQ(copy.format, PixelFormat::Rgb8);
    EXPECT_EQ(copy.pixel(2, 1)[0], 200);
    EXPECT_EQ(copy.pixel(0, 0)[2], 255);
    EXPECT_TRUE(std::isinf(frame.depth()[0]));
}

}  // namespace
}  // namespace engine
