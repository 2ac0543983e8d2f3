// The frame of a world: camera image behind, renderers on drawn layers seen
// through the drawing camera, canvases by sortOrder on top with images,
// button plates and Unicode text; the frame service draws only when a frame
// is wanted, and reading pixels reads the last drawn frame upright.
#include <gtest/gtest.h>

#include <fstream>

#include <memory>

#include "engine/Camera.h"
#include "engine/DebugLog.h"
#include "engine/Font.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/Texture.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

struct SceneRendererTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    FrameService* frames = nullptr;
    Image background = Image::create(4, 3, PixelFormat::Rgb8);
    int backgroundCalls = 0;

    SceneRendererTest() {
        world.screen().width = 80;
        world.screen().height = 60;
        for (std::size_t i = 0; i < background.pixels.size(); i += 3) background.pixels[i + 2] = 200;
        frames = &FrameService::install(world);
        frames->setBackgroundProvider([this] {
            ++backgroundCalls;
            return &background;
        });
        world.createNode("ARCamera")->addComponent<Camera>();
    }
    // A quad 0.5 ahead of the camera, wide enough to cover the screen's centre.
    MeshRenderer* quad(Color color, const char* name = "Quad", float z = 0.5f) {
        Node* n = world.createNode(name);
        n->setLocalPosition({0, 0, z});
        auto* mesh = n->addComponent<MeshRenderer>();
        mesh->size = {0.2f, 0.2f, 1};
        mesh->sharedMaterial.color = color;
        return mesh;
    }
    Rgb at(int x, int y) const {
        const std::uint8_t* p = frames->frame().pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    void frame() {
        clock->advance(0.1);
        world.frame();
    }
};

}  // namespace

TEST_F(SceneRendererTest, DrawsOnlyWhenAFrameIsWanted) {
    frame();
    EXPECT_FALSE(frames->hasFrame());
    frames->requestFrame();
    frame();
    frame();
    EXPECT_EQ(frames->framesDrawn(), 1);
    int seen = 0;
    frames->addFrameListener([&](const FrameBuffer&, std::int64_t) { ++seen; }, 3);
    for (int i = 0; i < 7; ++i) frame();
    EXPECT_EQ(seen, 3);  // frames 0, 3 and 6 of the seven
    EXPECT_EQ(frames->framesDrawn(), 4);
}

TEST_F(SceneRendererTest, CameraImageBehindRenderersOnDrawnLayersOnly) {
    quad({1, 0, 0, 1});
    Node* hidden = world.createNode("Hidden");
    hidden->setLayer(Layers::kInvisible);
    hidden->setLocalPosition({0, 0, 0.4f});
    auto* green = hidden->addComponent<MeshRenderer>();
    green->sharedMaterial.color = {0, 1, 0, 1};
    frames->drawNow();
    EXPECT_EQ(at(2, 2), (Rgb{0, 0, 200}));   // the camera image fills the screen
    EXPECT_EQ(at(40, 30), (Rgb{255, 0, 0})); // the red quad, not the invisible green one

    hidden->setLayer(Layers::kDefault);
    frames->drawNow();
    EXPECT_EQ(at(40, 30), (Rgb{0, 255, 0}));  // nearer, on a drawn layer now
    green->setEnabled(false);
    frames->drawNow();
    EXPECT_EQ(at(40, 30), (Rgb{255, 0, 0}));
}

TEST_F(SceneRendererTest, TranslucentSurfacesBlendOverWhatIsBehind) {
    quad({1, 0, 0, 1}, "Far", 0.6f);
    quad({0, 0, 1, 0.5f}, "Near", 0.4f);
    frames->drawNow();
    const Rgb c = at(40, 30);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.b, 128, 2);
}

TEST_F(SceneRendererTest, ColourTexturesTintTheMaterial) {
    Texture yellow{.name = "Yellow", .color = {1, 1, 0, 1}};
    MeshRenderer* mesh = quad({1, 0.5f, 1, 1});
    mesh->sharedMaterial.mainTexture = &yellow;
    frames->drawNow();
    const Rgb c = at(40, 30);
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 128, 1);
    EXPECT_EQ(c.b, 0);
}

TEST_F(SceneRendererTest, AnUnreadableTextureFileIsReportedOnceAndDrawnInColour) {
    auto sink = std::make_shared<MemorySink>();
    world.log().addSink(sink);
    Texture broken{.name = "Poster", .file = "/nonexistent/poster.png", .color = {1, 1, 1, 1}};
    MeshRenderer* mesh = quad({0, 1, 0, 1});
    mesh->sharedMaterial.mainTexture = &broken;
    frames->drawNow();
    frames->drawNow();
    EXPECT_EQ(at(40, 30), (Rgb{0, 255, 0}));
    ASSERT_EQ(sink->entries.size(), 1u);
    EXPECT_EQ(sink->entries[0].level, LogLevel::error);
    EXPECT_NE(sink->entries[0].text.find("Poster"), std::string::npos);
    EXPECT_NE(sink->entries[0].text.find("/nonexistent/poster.png"), std::string::npos);
}

// A scene font whose file is no font: reported once, naming the file, and
// the words still drawn, in the app's font.
TEST_F(SceneRendererTest, AnUnreadableFontIsReportedOnceAndTheTextDrawnInTheAppsFont) {
    auto sink = std::make_shared<MemorySink>();
    world.log().addSink(sink);
    const std::string path = ::testing::TempDir() + "not-a-font.ttf";
    std::ofstream(path) << "no glyphs here";
    Font broken{"Display", path};
    Node* ui = world.createNode("UI");
    ui->addComponent<Canvas>();
    ui->addComponent<UiImage>()->color = {1, 1, 1, 1};
    auto* text = world.createNode("Title", ui)->addComponent<UiText>();
    text->text = "Vino";
    text->fontSize = 30;
    text->color = {0, 0, 0, 1};
    text->alignment = TextAlignment::MiddleCenter;
    text->font = &broken;
    frames->drawNow();
    frames->drawNow();
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) dark += at(x, y).r < 128;
    EXPECT_GT(dark, 30);
    ASSERT_EQ(sink->entries.size(), 1u);
    EXPECT_EQ(sink->entries[0].level, LogLevel::error);
    EXPECT_NE(sink->entries[0].text.find(path), std::string::npos) << sink->entries[0].text;
    EXPECT_NE(sink->entries[0].text.find("app's font"), std::string::npos) << sink->entries[0].text;
}

TEST_F(SceneRendererTest, CanvasesDrawBySortOrderWithButtonsAndText) {
    quad({1, 0, 0, 1});
    Node* top = world.createNode("Top");
    top->addComponent<Canvas>()->sortOrder = 5;
    Node* topImage = world.createNode("Image", top);
    auto* rect = topImage->addComponent<UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0.5f, 0.5f};  // bottom-left quarter
    topImage->addComponent<UiImage>()->color = {0, 1, 0, 1};

    Node* bottom = world.createNode("Bottom");
    bottom->addComponent<Canvas>()->sortOrder = 1;
    Node* cover = world.createNode("Cover", bottom);
    cover->addComponent<UiImage>()->color = {1, 1, 1, 1};  // no rect: the whole screen
    Node* button = world.createNode("Button", bottom);
    auto* buttonRect = button->addComponent<UiRect>();
    buttonRect->anchorMin = {0.5f, 0.5f};
    buttonRect->anchorMax = {1, 1};  // top-right quarter
    button->addComponent<UiButton>();
    Node* label = world.createNode("Label", button);
    auto* text = label->addComponent<UiText>();
    text->text = "¿Cómo funciona? bottle´s";
    text->fontSize = 12;
    text->color = {0, 0, 0, 1};
    text->alignment = TextAlignment::MiddleCenter;

    frames->drawNow();
    EXPECT_EQ(at(10, 50), (Rgb{0, 255, 0}));     // top canvas over the bottom one
    EXPECT_EQ(at(30, 10), (Rgb{255, 255, 255})); // the cover hides the quad
    // The button plate with dark text on it.
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 40; x < 80; ++x) dark += at(x, y).r < 128;
    EXPECT_GT(dark, 20);
    EXPECT_GT(at(41, 2).r, 200);

    bottom->setActive(false);
    frames->drawNow();
    EXPECT_EQ(at(40, 30), (Rgb{255, 0, 0}));
}

TEST_F(SceneRendererTest, ReadPixelsIsUprightAndCountsRowsFromTheBottom) {
    Node* ui = world.createNode("Ui");
    ui->addComponent<Canvas>();
    Node* band = world.createNode("Band", ui);
    auto* rect = band->addComponent<UiRect>();
    rect->anchorMax = {1, 0.25f};  // the bottom 15 rows
    band->addComponent<UiImage>()->color = {1, 1, 0, 1};
    frames->drawNow();

    Image all = frames->readPixels(0, 0, 80, 60);
    ASSERT_EQ(all.width, 80);
    ASSERT_EQ(all.height, 60);
    EXPECT_EQ(all.pixel(0, 59)[0], 255);  // last row of the image: the screen's bottom
    EXPECT_EQ(all.pixel(0, 0)[0], 0);
    Image bottom = frames->readPixels(0, 0, 10, 15);
    EXPECT_EQ(bottom.pixel(0, 0)[1], 255);
    Image outside = frames->readPixels(75, 55, 10, 10);  // half of it beyond the frame
    EXPECT_EQ(outside.pixel(9, 0)[2], 0);
    EXPECT_EQ(outside.pixel(0, 9)[2], 200);
}

TEST_F(SceneRendererTest, WithoutAnArCameraNoCameraImageIsDrawn) {
    world.findObjectOfType<Camera>()->arCamera = false;
    world.findObjectOfType<Camera>()->backgroundColor = {0, 1, 0, 1};
    frames->drawNow();
    EXPECT_EQ(at(2, 2), (Rgb{0, 255, 0}));
}

// Faces turned away from the camera are skipped: from inside a box nothing
// shows, from outside its near faces do.
TEST_F(SceneRendererTest, BoxesShowTheFacesTurnedTowardsTheCamera) {
    world.screen().width = 320;
    world.screen().height = 180;
    Node* n = world.createNode("Mask");
    auto* mesh = n->addComponent<MeshRenderer>();
    mesh->shape = "box";
    mesh->size = {0.08f, 0.3f, 0.08f};
    frames->drawNow();
    for (int x = 0; x < 320; x += 1) ASSERT_EQ(at(x, 90), (Rgb{0, 0, 200})) << x;

    n->setLocalPosition({0, 0, 0.5f});
    mesh->sharedMaterial.color = {1, 0, 0, 1};
    frames->drawNow();
    const Rgb front = at(160, 90);
    EXPECT_GT(front.r, 150);  // lit, though not fully: the key light comes from above
    EXPECT_LT(front.r, 255);
    EXPECT_LT(front.g, 40);  // at most a faint white highlight
}

// A window or a recording that shows the screen smaller gets continuous
// frames drawn at its size: the same picture (camera image, 3D, panels and
// text in their places) for a quarter of the pixels, while requested frames
// (photos) and what reads pixels keep the screen's size.
TEST_F(SceneRendererTest, ContinuousFramesFittedToASmallerViewAreTheSamePictureSmaller) {
    quad({1, 0, 0, 1});
    Node* ui = world.createNode("Ui");
    ui->addComponent<Canvas>();
    Node* corner = world.createNode("Corner", ui);
    auto* rect = corner->addComponent<UiRect>();
    rect->anchorMax = {0.5f, 0.5f};  // bottom-left quarter
    corner->addComponent<UiImage>()->color = {0, 1, 0, 1};
    Node* label = world.createNode("Label", ui);
    auto* labelRect = label->addComponent<UiRect>();
    labelRect->anchorMin = {0.5f, 0.5f};  // top-right quarter
    auto* text = label->addComponent<UiText>();
    text->text = "Vospel";
    text->fontSize = 14;
    text->color = {1, 1, 1, 1};
    text->alignment = TextAlignment::MiddleCenter;

    frames->drawNow();
    const FrameBuffer full = frames->frame();
    frames->setContinuous(true);
    frames->setContinuousFit(40, 45);  // the screen fits at half its size
    frame();
    const FrameBuffer& half = frames->frame();
    ASSERT_EQ(half.width(), 40);
    ASSERT_EQ(half.height(), 30);
    EXPECT_EQ(frames->frameScreenWidth(), 80);
    EXPECT_FALSE(frames->drawnThisFrame());
    // Each pixel against the mean of the 2 x 2 it stands for.
    int far = 0, textPixels = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = 0; k < 4; ++k) sum += full.pixel(2 * x + k % 2, 2 * y + k / 2)[c];
                far += std::abs(half.pixel(x, y)[c] - sum / 4) > 40;
                textPixels += x >= 20 && y < 15 && c == 1 && half.pixel(x, y)[c] > 128;
            }
    EXPECT_LE(far, 40 * 30 * 3 / 50);  // under 2 %: antialiased edges and glyph shapes only
    EXPECT_GT(textPixels, 8);
    EXPECT_EQ(half.pixel(5, 25)[1], 255);
    EXPECT_EQ(half.pixel(20, 15)[0], 255);

    // What reads the screen's pixels gets the screen's size, as does a photo's frame.
    EXPECT_EQ(frames->readPixels(0, 0, 80, 60).pixel(10, 50)[1], 255);
    frames->requestFrame();
    frame();
    EXPECT_EQ(frames->frame().width(), 80);
    EXPECT_TRUE(frames->drawnThisFrame());
}
