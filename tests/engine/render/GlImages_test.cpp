// Pictures of small fixed scenes drawn on the GPU, compared with reviewed
// reference images in tests/engine/render/reference/: a lit box, a textured
// glTF mesh with masked and blended alpha and vertex colours, words of a
// text texture on a turned poster, the antialiased edge of a thin bar, and
// UI plates with rounded corners, a picture fitted to its shape and text in
// a font of the scene's own.
// At most 0.5 % of the pixels may differ by more than 8 levels, so a driver
// update passes and a wrong matrix, winding or colour space does not.
// QUELVARO_UPDATE_GOLDEN=1 rewrites the references (look at them before
// committing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "engine/Camera.h"
#include "engine/Font.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/render/PngFile.h"
#include "engine/scene/GltfReader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "support/GlbFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kReferences = fs::path(QUELVARO_SOURCE_DIR) / "tests/engine/render/reference";

struct GlImagesTest : ::testing::Test {
    World world;
    FrameService* frames = &FrameService::install(world);
    Camera* camera = nullptr;
    fs::path dir = fs::temp_directory_path() / ("gl_images_" + std::to_string(::getpid()));

    GlImagesTest() {
        world.screen().width = 160;
        world.screen().height = 120;
        camera = world.createNode("Camera")->addComponent<Camera>();
        camera->backgroundColor = {0.12f, 0.13f, 0.16f, 1};
        fs::create_directories(dir);
    }
    ~GlImagesTest() override { fs::remove_all(dir); }

    MeshRenderer* renderer(const char* name, Vec3 position, Vec3 euler) {
        Node* n = world.createNode(name);
        n->setLocalPosition(position);
        n->setLocalEulerAngles(euler);
        return n->addComponent<MeshRenderer>();
    }
    Light* light(LightType type, Vec3 position, Vec3 euler, Color color, float intensity) {
        Node* n = world.createNode("Light");
        n->setLocalPosition(position);
        n->setLocalEulerAngles(euler);
        Light* l = n->addComponent<Light>();
        l->type = type;
        l->color = color;
        l->intensity = intensity;
        return l;
    }

    // Draws the world and compares it with reference NAME.png.
    void expectPicture(const std::string& name) {
        frames->drawNow();
        const Image drawn = frames->frame().toImage();
        const fs::path reference = kReferences / (name + ".png");
        if (std::getenv("QUELVARO_UPDATE_GOLDEN")) {
            fs::create_directories(kReferences);
            ASSERT_EQ(PngFile::save(reference.string(), drawn), "");
            return;
        }
        Image expected;
        ASSERT_EQ(PngFile::load(reference.string(), expected), "") << "no reference picture; make it with "
                                                                        "QUELVARO_UPDATE_GOLDEN=1 and look at it";
        ASSERT_EQ(expected.width, drawn.width);
        ASSERT_EQ(expected.height, drawn.height);
        ASSERT_EQ(expected.format, PixelFormat::Rgb8);
        std::size_t off = 0;
        for (std::size_t i = 0; i < drawn.pixels.size(); i += 3) {
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(drawn.pixels[i + c] - expected.pixels[i + c]));
            off += worst > 8;
        }
        const std::size_t allowed = drawn.pixels.size() / 3 / 200;
        if (off > allowed) PngFile::save((fs::temp_directory_path() / (name + ".actual.png")).string(), drawn);
        EXPECT_LE(off, allowed) << name << ": " << off << " pixels differ; the picture drawn is in "
                                << (fs::temp_directory_path() / (name + ".actual.png")).string();
    }
};

// A red box turned to show three faces, lit by a warm directional light from
// the upper left and a blue point light below right: each face its own
// shade, a highlight, the blue only on the faces turned to it.
TEST_F(GlImagesTest, LitBox) {
    MeshRenderer* box = renderer("Box", {0, 0, 2}, {25, 35, 0});
    box->shape = "box";
    box->size = {0.7f, 0.7f, 0.7f};
    box->sharedMaterial.color = {0.85f, 0.15f, 0.12f, 1};
    light(LightType::Directional, {}, {40, 30, 0}, {1, 0.95f, 0.85f, 1}, 1);
    light(LightType::Point, {0.6f, -0.5f, 1.4f}, {}, {0.3f, 0.5f, 1, 1}, 2)->range = 2;
    expectPicture("lit_box");
}

// A glTF card with a checker texture whose white squares are see-through,
// drawn once with alpha MASK (holes) and once with BLEND (half see-through),
// in front of a green box; the BLEND card also fades the colours at its
// corners through vertex colours.
TEST_F(GlImagesTest, TexturedGltfWithAlpha) {
    Image checker = Image::create(64, 64, PixelFormat::Rgba8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = checker.pixels.data() + (y * 64 + x) * 4;
            const bool dark = (x / 8 + y / 8) % 2 == 0;
            p[0] = dark ? 40 : 250, p[1] = dark ? 60 : 250, p[2] = dark ? 200 : 250, p[3] = dark ? 255 : 70;
        }
    const fs::path png = dir / "checker.png";
    ASSERT_EQ(PngFile::save(png.string(), checker), "");
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> pngBytes((std::istreambuf_iterator<char>(in)), {});

    testing_glb::GlbBuilder b;
    const int pos = b.accessor<float>({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
                                      testing_glb::kFloat, "VEC3");
    const int uv = b.accessor<float>({0, 1, 1, 1, 1, 0, 0, 0}, testing_glb::kFloat, "VEC2");
    const int col = b.accessor<float>({1, 1, 1, 1, 1, 0.3f, 0.3f, 1, 1, 1, 1, 1, 0.3f, 1, 0.3f, 1},
                                      testing_glb::kFloat, "VEC4");
    const int idx = b.accessor<std::uint16_t>({0, 1, 2, 0, 2, 3}, testing_glb::kUnsignedShort, "SCALAR");
    const int image = b.bufferView(pngBytes.data(), pngBytes.size());
    nlohmann::json prim = {{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uv}}}, {"indices", idx}, {"material", 0}};
    nlohmann::json blended = prim;
    blended["attributes"]["COLOR_0"] = col;
    blended["material"] = 1;
    nlohmann::json doc = {
        {"meshes", {{{"name", "Masked"}, {"primitives", {prim}}}, {{"name", "Blended"}, {"primitives", {blended}}}}},
        {"materials",
         {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}, {"alphaMode", "MASK"}, {"doubleSided", true}},
          {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}, {"alphaMode", "BLEND"}, {"doubleSided", true}}}},
        {"textures", {{{"source", 0}, {"sampler", 0}}}},
        {"samplers", {{{"wrapS", 33071}, {"wrapT", 33071}}}},  // clamped: no texels from the far edge
        {"images", {{{"bufferView", image}, {"mimeType", "image/png"}}}}};
    const std::string glb = (dir / "cards.glb").string();
    b.write(glb, doc);

    Mesh masked{"Masked", glb, "Masked", GltfReader::read(glb, "Masked").data};
    Mesh blendedMesh{"Blended", glb, "Blended", GltfReader::read(glb, "Blended").data};
    ASSERT_TRUE(masked.data && blendedMesh.data);
    MeshRenderer* back = renderer("Box", {0, 0, 2.4f}, {0, 20, 0});
    back->shape = "box";
    back->size = {1.6f, 0.5f, 0.2f};
    back->sharedMaterial.color = {0.2f, 0.75f, 0.3f, 1};
    renderer("Masked", {-0.42f, 0, 1.8f}, {0, -20, 0})->mesh = &masked;
    renderer("Blended", {0.42f, 0, 1.8f}, {0, 20, 0})->mesh = &blendedMesh;
    light(LightType::Directional, {}, {30, -20, 0}, {1, 1, 1, 1}, 0.9f);
    expectPicture("gltf_alpha");
}

// A poster turned away from the camera, its words from a text texture:
// readable, in perspective, antialiased.
TEST_F(GlImagesTest, TextOnATurnedPoster) {
    Texture words;
    words.name = "caption";
    words.text = "Vospel\nAR";
    words.width = 256;
    words.height = 160;
    words.color = {1, 0.84f, 0.2f, 1};
    words.background = {0.15f, 0.05f, 0.25f, 1};
    MeshRenderer* poster = renderer("Poster", {0, 0, 1.5f}, {0, 35, 0});
    poster->size = {1.2f, 0.75f, 1};
    poster->sharedMaterial.mainTexture = &words;
    expectPicture("text_3d");
}

// A playing particle effect half a second in: sparks thrown up and out from
// its node, facing the camera, soft and blended over a dim box behind them.
TEST_F(GlImagesTest, ParticleSparks) {
    auto clock = std::make_shared<VirtualClock>();
    World timed{clock};
    timed.screen().width = 160;
    timed.screen().height = 120;
    FrameService& f = FrameService::install(timed);
    timed.createNode("Camera")->addComponent<Camera>()->backgroundColor = {0.05f, 0.05f, 0.1f, 1};
    Node* wall = timed.createNode("Wall");
    wall->setLocalPosition({0, 0, 2});
    auto* box = wall->addComponent<MeshRenderer>();
    box->shape = "box";
    box->size = {1.4f, 0.9f, 0.1f};
    box->sharedMaterial.color = {0.3f, 0.1f, 0.35f, 1};
    Node* emitter = timed.createNode("Sparks");
    emitter->setLocalPosition({0, -0.25f, 1.5f});
    emitter->setLocalScale({2, 2, 2});
    emitter->addComponent<ParticleSystem>()->loop = true;
    for (int i = 0; i < 30; ++i) {
        clock->advance(1.0 / 60);
        timed.frame();
    }
    frames = &f;  // compare this world's picture
    expectPicture("particles");
}

// Two cards showing one 4 x 4 checker over texture coordinates from -1 to 2:
// the left one's sampler says nearest and repeat (sharp squares, the checker
// three times over), the right one's linear and clamp (soft squares once in
// the middle, the edge texels drawn out to the card's sides).
TEST_F(GlImagesTest, TextureSamplers) {
    Image checker = Image::create(4, 4, PixelFormat::Rgb8);
    for (int i = 0; i < 16; ++i) {
        std::uint8_t* p = checker.pixels.data() + i * 3;
        const bool dark = (i % 4 + i / 4) % 2 == 0;
        p[0] = dark ? 30 : 240, p[1] = dark ? 40 : 200, p[2] = dark ? 160 : 60;
    }
    const fs::path png = dir / "checker4.png";
    ASSERT_EQ(PngFile::save(png.string(), checker), "");
    std::ifstream in(png, std::ios::binary);
    const std::vector<char> pngBytes((std::istreambuf_iterator<char>(in)), {});

    testing_glb::GlbBuilder b;
    const int pos = b.accessor<float>({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
                                      testing_glb::kFloat, "VEC3");
    const int uv = b.accessor<float>({-1, 2, 2, 2, 2, -1, -1, -1}, testing_glb::kFloat, "VEC2");
    const int idx = b.accessor<std::uint16_t>({0, 1, 2, 0, 2, 3}, testing_glb::kUnsignedShort, "SCALAR");
    const int image = b.bufferView(pngBytes.data(), pngBytes.size());
    const auto card = [&](const char* name, int material) {
        return nlohmann::json{{"name", name},
                              {"primitives",
                               {{{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uv}}}, {"indices", idx},
                                 {"material", material}}}}};
    };
    const auto textured = [](int texture) {
        return nlohmann::json{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", texture}}}}},
                              {"extensions", {{"KHR_materials_unlit", nlohmann::json::object()}}}};
    };
    nlohmann::json doc = {
        {"meshes", {card("Sharp", 0), card("Soft", 1)}},
        {"materials", {textured(0), textured(1)}},
        {"textures", {{{"source", 0}, {"sampler", 0}}, {{"source", 0}, {"sampler", 1}}}},
        {"samplers",
         {{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 10497}, {"wrapT", 10497}},
          {{"magFilter", 9729}, {"minFilter", 9729}, {"wrapS", 33071}, {"wrapT", 33071}}}},
        {"images", {{{"bufferView", image}, {"mimeType", "image/png"}}}}};
    const std::string glb = (dir / "samplers.glb").string();
    b.write(glb, doc);

    Mesh sharp{"Sharp", glb, "Sharp", GltfReader::read(glb, "Sharp").data};
    Mesh soft{"Soft", glb, "Soft", GltfReader::read(glb, "Soft").data};
    ASSERT_TRUE(sharp.data && soft.data);
    MeshRenderer* left = renderer("Sharp", {-0.55f, 0, 2}, {});
    left->mesh = &sharp;
    MeshRenderer* right = renderer("Soft", {0.55f, 0, 2}, {});
    right->mesh = &soft;
    for (MeshRenderer* r : {left, right}) r->node().setLocalScale({0.95f, 0.95f, 1});
    expectPicture("texture_samplers");
}

// A thin white bar tilted across a black screen: its edges take the shades
// in between that 4x multisampling gives.
TEST_F(GlImagesTest, MultisampledEdge) {
    camera->backgroundColor = {0, 0, 0, 1};
    MeshRenderer* bar = renderer("Bar", {0, 0, 2}, {0, 0, 17});
    bar->size = {2.5f, 0.05f, 1};
    bar->sharedMaterial.color = {1, 1, 1, 1};
    expectPicture("msaa_edge");
    // Besides the reference: partial coverage exists along the edge.
    int between = 0;
    const FrameBuffer& f = frames->frame();
    for (int x = 0; x < f.width(); ++x)
        for (int y = 0; y < f.height(); ++y) between += f.pixel(x, y)[0] > 20 && f.pixel(x, y)[0] < 235;
    EXPECT_GT(between, f.width());
}

// Thin geometry as the shows have it: cables of half a pixel to a pixel
// across at shallow and steep angles, and the slanted edge of a large
// curtain-like sheet. Beyond the reference, each cable must stay one
// unbroken smooth line: the light it leaves across every column (rows for
// the steep one) stays near its median, where an edge filter or a missing
// resolve breaks it into dashes with dark gaps.
TEST_F(GlImagesTest, ThinCablesAndSheetEdgesStaySmooth) {
    camera->backgroundColor = {0, 0, 0, 1};
    struct Cable {
        float x, y, angle, width;
        bool steep;
    };
    // At 2 units in front of the 60-degree camera one unit is 52 pixels.
    const Cable cables[] = {
        {-0.5f, 0.85f, 3, 0.01f, false},
        {-0.5f, 0.45f, -8, 0.02f, false},
        {-0.5f, 0.05f, 14, 0.012f, false},
        {1.0f, 0.3f, 78, 0.012f, true},
    };
    for (const Cable& c : cables) {
        MeshRenderer* bar = renderer("Cable", {c.x, c.y, 2}, {0, 0, c.angle});
        bar->size = {1.6f, c.width, 1};
        bar->sharedMaterial.color = {1, 1, 1, 1};
    }
    MeshRenderer* sheet = renderer("Sheet", {-0.9f, -0.8f, 2}, {0, 0, 33});
    sheet->size = {1.4f, 0.8f, 1};
    sheet->sharedMaterial.color = {0.85f, 0.55f, 0.6f, 1};
    expectPicture("thin_cables");

    const FrameBuffer& f = frames->frame();
    const float perUnit = f.height() / (2 * 2 * std::tan(30 * 3.14159265f / 180));
    for (const Cable& c : cables) {
        // Pixel centre of the cable; the middle 70 % of its length is measured.
        const int cx = static_cast<int>(f.width() / 2 + c.x * perUnit);
        const int cy = static_cast<int>(f.height() / 2 - c.y * perUnit);
        const float radians = c.angle * 3.14159265f / 180;
        const int half = static_cast<int>(0.35f * 1.6f * perUnit * (c.steep ? std::sin(radians) : std::cos(radians)));
        std::vector<int> light;
        for (int along = -half; along <= half; ++along) {
            // Follow the line: its centre across at this step, a few pixels either side.
            const float slope = c.steep ? -1 / std::tan(radians) : -std::tan(radians);
            const int centre = static_cast<int>(std::lround(along * slope));
            int sum = 0;
            for (int across = centre - 4; across <= centre + 4; ++across) {
                const int x = c.steep ? cx + across : cx + along, y = c.steep ? cy + along : cy + across;
                if (x >= 0 && y >= 0 && x < f.width() && y < f.height()) sum += f.pixel(x, y)[0];
            }
            light.push_back(sum);
        }
        std::vector<int> sorted = light;
        std::sort(sorted.begin(), sorted.end());
        const int median = sorted[sorted.size() / 2];
        EXPECT_GT(median, 40) << "cable at angle " << c.angle << " is missing";
        EXPECT_GE(sorted.front(), median * 0.4) << "cable at angle " << c.angle << " breaks into dashes";
        EXPECT_LE(sorted.back(), median * 2.0) << "cable at angle " << c.angle << " has blobs";
    }
}

// UI on a dark page: a gold plate with round corners and a pressed-dark
// copy of it; a wide picture (red left half, blue right half) fitted into a
// tall card with rounded corners, so it keeps its shape and the card's
// corners cut it; a title set in the scene's display font next to the same
// word in the app's font. Square corners, a stretched picture or the app's
// font in place of the scene's all change the picture.
TEST_F(GlImagesTest, RoundedPlatesFittedPicturesAndASceneFont) {
    camera->backgroundColor = {0.1f, 0.08f, 0.12f, 1};
    Node* ui = world.createNode("UI");
    ui->addComponent<Canvas>();
    auto place = [&](const char* name, Vec2 lo, Vec2 hi) {
        Node* n = world.createNode(name, ui);
        auto* r = n->addComponent<UiRect>();
        r->anchorMin = lo;
        r->anchorMax = hi;
        return n;
    };
    auto* plate = place("Plate", {0.05f, 0.6f}, {0.45f, 0.9f})->addComponent<UiImage>();
    plate->color = {0.79f, 0.63f, 0.23f, 1};
    plate->cornerRadius = 12;
    auto* pressed = place("Pressed", {0.05f, 0.2f}, {0.45f, 0.5f})->addComponent<UiImage>();
    pressed->color = {0.79f * 0.75f, 0.63f * 0.75f, 0.23f * 0.75f, 1};
    pressed->cornerRadius = 18;  // a pill: half the plate's height

    Image wide;
    wide.width = 8;
    wide.height = 4;
    wide.format = PixelFormat::Rgb8;
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x)
            wide.pixels.insert(wide.pixels.end(), {std::uint8_t(x < 4 ? 220 : 30), 40, std::uint8_t(x < 4 ? 30 : 220)});
    const fs::path picture = dir / "wide.png";
    ASSERT_EQ(PngFile::save(picture.string(), wide), "");
    Texture card;
    card.name = "wide";
    card.file = picture.string();
    auto* cardImage = place("Card", {0.55f, 0.1f}, {0.95f, 0.9f})->addComponent<UiImage>();
    cardImage->texture = &card;
    cardImage->preserveAspect = true;
    cardImage->cornerRadius = 10;

    Font display{"Display", (fs::path(QUELVARO_SOURCE_DIR) / "scenes/main/ui/fonts/Quattrocento-Regular.otf").string()};
    for (auto [name, font, lo, hi] : {std::tuple{"Title", &display, Vec2{0.55f, 0.78f}, Vec2{1, 1}},
                                      std::tuple{"Plain", static_cast<Font*>(nullptr), Vec2{0.55f, 0}, Vec2{1, 0.22f}}}) {
        auto* text = place(name, lo, hi)->addComponent<UiText>();
        text->text = "Vino";
        text->fontSize = 22;
        text->color = {0.97f, 0.95f, 0.9f, 1};
        text->alignment = TextAlignment::MiddleCenter;
        text->font = font;
    }
    expectPicture("ui_plates");
}

}  // namespace
