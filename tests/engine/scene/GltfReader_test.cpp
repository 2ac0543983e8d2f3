// glTF reading: attributes, materials and transforms come across with z
// mirrored and front faces still counter-clockwise seen from the front; broken files
// are errors naming the file and the fault, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/GlbFixture.h"
#include "engine/scene/GltfReader.h"

using namespace engine;
using namespace testing_glb;
namespace fs = std::filesystem;

namespace {

// Builds small GLB files on disk, reads them back through GltfReader and checks either the mesh
// data or the error text. GlbBuilder hands out accessor and view indices, which the tests put into
// a JSON document before writing it. Every test gets its own directory, made by the constructor
// and removed with its contents by the destructor, so files written there don't outlive the test.
// The process id and test name in its path keep concurrent runs apart.
struct GltfReaderTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("gltf_test_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    GltfReaderTest() { fs::create_directories(dir); }
    ~GltfReaderTest() override { fs::remove_all(dir); }

    // A unit quad facing glTF's +Z ("Card": no normals, UVs, byte colours,
    // a blended double-sided material) and a triangle ("Post") placed by a
    // node two units along glTF's +Z.
    std::string twoMeshes() {
        GlbBuilder b;
        // Corners run counter-clockwise seen from +Z, starting bottom-left; the UVs, colours and
        // indices below rely on this order.
        const int pos = b.accessor<float>({-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}, kFloat, "VEC3");
        const int uv = b.accessor<float>({0, 1, 1, 1, 1, 0, 0, 0}, kFloat, "VEC2");
        // The last colour's alpha of 51 is there to be scaled: 51 / 255 = 0.2, which the attribute
        // test expects as a float.
        const int col = b.accessor<std::uint8_t>({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 51},
                                                 kUnsignedByte, "VEC4", true);
        const int idx = b.accessor<std::uint16_t>({0, 1, 2, 0, 2, 3}, kUnsignedShort, "SCALAR");
        // No indices and no material go with this triangle, so it also exercises what the reader
        // does when both are absent.
        const int tri = b.accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, kFloat, "VEC3");
        // Brace depth matters here: nlohmann::json turns a list into an object only when every
        // element is a pair starting with a string, and into an array otherwise. Dropping one pair
        // of braces around a lone mesh or primitive would turn its array into an object.
        nlohmann::json doc = {
            {"meshes",
             {{{"name", "Card"},
               {"primitives",
                {{{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uv}, {"COLOR_0", col}}}, {"indices", idx},
                  {"material", 0}}}}},
              {{"name", "Post"}, {"primitives", {{{"attributes", {{"POSITION", tri}}}}}}}}},
            {"materials",
             {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1, 0.8}}}},
               {"alphaMode", "BLEND"},
               {"doubleSided", true},
               {"emissiveFactor", {0.1, 0.2, 0.3}}}}},
            {"nodes", {{{"mesh", 0}}, {{"mesh", 1}, {"translation", {0, 0, 2}}}}},
            {"scenes", {{{"nodes", {0, 1}}}}},
            {"scene", 0}};
        const std::string path = (dir / "two.glb").string();
        b.write(path, doc);
        return path;
    }
};

TEST_F(GltfReaderTest, OneMeshByNameCarriesItsAttributesAndMaterial) {
    // The file holds two meshes, but asking for one by name must give that mesh's primitive alone.
    GltfReadResult r = GltfReader::read(twoMeshes(), "Card");
    ASSERT_TRUE(r.data) << r.error;
    ASSERT_EQ(r.data->primitives.size(), 1u);
    const MeshPrimitive& p = r.data->primitives[0];
    ASSERT_EQ(p.positions.size(), 4u);
    EXPECT_EQ(p.positions[1], (Vec3{0.5f, -0.5f, 0}));
    // The front (+Z in the file) faces -z here, and the normals computed for it say so.
    for (Vec3 n : p.normals) EXPECT_EQ(n, (Vec3{0, 0, -1}));
    // The order is the file's own: with z mirrored, the viewer at the front stands on the -z side
    // and still sees these corners counter-clockwise.
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(p.uvs.size(), 4u);
    // The third corner keeps the file's (1, 0), so v is not flipped on reading.
    EXPECT_EQ(p.uvs[2], (Vec2{1, 0}));
    ASSERT_EQ(p.colors.size(), 4u);
    EXPECT_EQ(p.colors[0], (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(p.colors[3].a, 0.2f);
    EXPECT_EQ(p.material.baseColor, (Color{0.5f, 0.25f, 1, 0.8f}));
    EXPECT_EQ(p.material.alphaMode, AlphaMode::Blend);
    EXPECT_TRUE(p.material.doubleSided);
    EXPECT_FLOAT_EQ(p.material.emissive.b, 0.3f);
}

// Each texture is sampled as its sampler says; a texture without one, or a
// sampler value glTF does not define, takes glTF's default (repeat, trilinear).
TEST_F(GltfReaderTest, TexturesCarryTheirSamplers) {
    using Filter = TextureSampling::Filter;
    using Wrap = TextureSampling::Wrap;
    // A 1 x 1 PNG, the same image behind every texture.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00,
        0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xDF, 0xC0, 0x00, 0x00, 0x04, 0x01,
        0x01, 0x80, 0xC5, 0x2A, 0x18, 0x5D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
        0x82};
    struct Case {
        const char* what;
        nlohmann::json sampler;  // null: the texture names none
        TextureSampling expected;
    };
    // Settings fall back one by one: the third case keeps its minFilter and wrapT while the absent
    // magFilter and wrapS take defaults. In the last case 9728, a valid magFilter above, stands as
    // a wrapT and so must count as undefined there.
    const Case cases[] = {
        {"no sampler", nullptr, {Filter::Linear, Filter::LinearMipmapLinear, Wrap::Repeat, Wrap::Repeat}},
        {"pixel art",
         {{"magFilter", 9728}, {"minFilter", 9984}, {"wrapS", 33071}, {"wrapT", 33648}},
         {Filter::Nearest, Filter::NearestMipmapNearest, Wrap::ClampToEdge, Wrap::MirroredRepeat}},
        {"only some settings", {{"minFilter", 9729}, {"wrapT", 33071}},
         {Filter::Linear, Filter::Linear, Wrap::Repeat, Wrap::ClampToEdge}},
        {"values glTF does not define", {{"magFilter", 9987}, {"minFilter", 1234}, {"wrapS", 5}, {"wrapT", 9728}},
         {Filter::Linear, Filter::LinearMipmapLinear, Wrap::Repeat, Wrap::Repeat}},
    };
    GlbBuilder b;
    const int pos = b.accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, kFloat, "VEC3");
    const int uv = b.accessor<float>({0, 0, 1, 0, 0, 1}, kFloat, "VEC2");
    const int image = b.bufferView(kPng, sizeof kPng);
    nlohmann::json primitives = nlohmann::json::array(), materials = nlohmann::json::array(),
                   textures = nlohmann::json::array(), samplers = nlohmann::json::array();
    // Each size() is read before its own array grows, so it is the index of the element about to
    // be added. Pushing the material before the primitive would make the primitive point one past
    // its material.
    for (const Case& c : cases) {
        nlohmann::json texture = {{"source", 0}};
        // The first case adds no sampler, so sampler indices lag behind texture indices: the
        // second case is texture 1 with sampler 0.
        if (!c.sampler.is_null()) {
            texture["sampler"] = samplers.size();
            samplers.push_back(c.sampler);
        }
        primitives.push_back({{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uv}}}, {"material", materials.size()}});
        materials.push_back({{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", textures.size()}}}}}});
        textures.push_back(texture);
    }
    const std::string path = (dir / "samplers.glb").string();
    b.write(path, {{"meshes", {{{"name", "Cards"}, {"primitives", primitives}}}},
                   {"materials", materials},
                   {"textures", textures},
                   {"samplers", samplers},
                   {"images", {{{"bufferView", image}, {"mimeType", "image/png"}}}}});

    GltfReadResult r = GltfReader::read(path, "Cards");
    ASSERT_TRUE(r.data) << r.error;
    // Must stop the test on a mismatch, since the loop indexes primitives and cases together and
    // relies on the reader keeping file order.
    ASSERT_EQ(r.data->primitives.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const MeshMaterial& m = r.data->primitives[i].material;
        ASSERT_TRUE(m.baseColorTexture) << cases[i].what;
        const TextureSampling& got = m.baseColorSampling;
        EXPECT_EQ(got.magnify, cases[i].expected.magnify) << cases[i].what;
        EXPECT_EQ(got.minify, cases[i].expected.minify) << cases[i].what;
        EXPECT_EQ(got.wrapU, cases[i].expected.wrapU) << cases[i].what;
        EXPECT_EQ(got.wrapV, cases[i].expected.wrapV) << cases[i].what;
    }
}

TEST_F(GltfReaderTest, TheWholeSceneAppliesNodeTransforms) {
    GltfReadResult r = GltfReader::read(twoMeshes());
    ASSERT_TRUE(r.data) << r.error;
    ASSERT_EQ(r.data->primitives.size(), 2u);
    const MeshPrimitive& post = r.data->primitives[1];
    EXPECT_EQ(post.positions[1], (Vec3{1, 0, -2}));  // +2 along the file's z is -2 here
    EXPECT_EQ(post.material.alphaMode, AlphaMode::Opaque);
    // The card spans -0.5 to 0.5 in x and y at z 0, the post 0 to 1 at z -2. Bounds taken before
    // mirroring would have put the post's 2 in the maximum instead.
    EXPECT_EQ(r.data->boundsMin, (Vec3{-0.5f, -0.5f, -2}));
    EXPECT_EQ(r.data->boundsMax, (Vec3{1, 1, 0}));
}

TEST_F(GltfReaderTest, BrokenFilesAreErrorsNamingTheFault) {
    const std::string good = twoMeshes();
    const std::string garbage = (dir / "garbage.glb").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is read.
    std::ofstream(garbage) << "not a glb at all";
    // Starts from a sound one-triangle mesh, lets the change spoil it, then writes it. Positions
    // are accessor 0; the index accessor, whose 7 exceeds the three vertices, does no harm until a
    // change refers to it.
    auto damaged = [&](const char* name, auto change) {
        GlbBuilder b;
        const int pos = b.accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, kFloat, "VEC3");
        const int idx = b.accessor<std::uint16_t>({0, 1, 7}, kUnsignedShort, "SCALAR");
        nlohmann::json doc = {{"meshes", {{{"name", "M"}, {"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}}}};
        change(b, doc, idx);
        const std::string path = (dir / name).string();
        b.write(path, doc);
        return path;
    };
    const std::string badIndex = damaged("index.glb", [](GlbBuilder&, nlohmann::json& d, int idx) {
        d["meshes"][0]["primitives"][0]["indices"] = idx;
    });
    const std::string pastEnd = damaged("past.glb", [](GlbBuilder& b, nlohmann::json&, int) {
        // 300 positions of 12 bytes need 3600 bytes where 36 were stored, which passes the end of
        // the whole buffer and not just of the view.
        b.accessorJson(0)["count"] = 300;
    });
    // 32-bit indices reaching past their own view into the next one.
    const std::string wideIndices = damaged("wide.glb", [](GlbBuilder& b, nlohmann::json& d, int) {
        const int wide = b.accessor<std::uint32_t>({0, 1, 2}, kUnsignedInt, "SCALAR");
        // These 64 bytes follow the 12 of the indices, so six indices (24 bytes) still end inside
        // the buffer. Only a check against the view can catch them.
        b.accessor<float>(std::vector<float>(16, 0.0f), kFloat, "VEC4");
        b.accessorJson(wide)["count"] = 6;
        d["meshes"][0]["primitives"][0]["indices"] = wide;
    });
    const std::string negativeOffset = damaged("negative.glb", [](GlbBuilder& b, nlohmann::json&, int) {
        b.accessorJson(0)["byteOffset"] = -4;
    });
    // Two scales of 1e200 make a transform beyond any double.
    const std::string huge = damaged("huge.glb", [](GlbBuilder&, nlohmann::json& d, int) {
        // Each scale is finite alone, but their product of 1e400 exceeds the largest double, about
        // 1.8e308. The fault therefore appears at the child, and the error names Inner.
        d["nodes"] = {{{"name", "Outer"}, {"scale", {1e200, 1, 1}}, {"children", {1}}},
                      {{"name", "Inner"}, {"mesh", 0}, {"scale", {1e200, 1, 1}}}};
        d["scenes"] = {{{"nodes", {0}}}};
    });
    // An empty mesh name asks for no particular mesh; error holds only the start of the expected
    // message.
    struct Case {
        std::string path, mesh, error;
    };
    const std::vector<Case> cases = {
        {wideIndices, "", wideIndices + ": mesh 'M' primitive 0: indices: accessor runs past the end of its buffer view"},
        {negativeOffset, "", negativeOffset + ": not a readable glTF file (accessors[0].byteOffset: expected a whole number, 0 or more, got -4)"},
        {huge, "", huge + ": node 'Inner': its transform is not finite"},
        {(dir / "missing.glb").string(), "", "no glTF file at " + (dir / "missing.glb").string()},
        {garbage, "", garbage + ": not a readable glTF file"},
        {good, "Curtain", "no mesh named 'Curtain' in " + good + " (meshes: Card, Post)"},
        {badIndex, "", badIndex + ": mesh 'M' primitive 0: indices: index 7 past the vertices"},
        {pastEnd, "M", pastEnd + ": mesh 'M' primitive 0: POSITION: accessor runs past the end of its buffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.mesh);
        GltfReadResult r = GltfReader::read(c.path, c.mesh);
        EXPECT_FALSE(r.data);
        // Comparing the prefix leaves room for details after it, as with the garbage file. An
        // error shorter than expected still fails, because substr then returns all of it.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
    }
}

}  // namespace
