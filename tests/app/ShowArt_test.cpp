// The modelled show content: every mesh the shows draw loads with normals,
// each show stays within its triangle and texture budget, and the art's extra
// nodes leave every node the show components rely on where it was, with its
// components (the figures' parts hang below the cast nodes, never beside them).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/SceneFile.h"
#include "engine/Texture.h"
#include "engine/render/PngFile.h"
#include "tests/app/MainSceneWorld.h"

using namespace engine;

namespace {

// Holds the show content of the scene supplied by MainSceneWorld to limits and to a fixed node
// layout. The first test walks the renderers below each show's root, loads the textures they name
// and adds up triangles and decoded image bytes. The second compares exact lists of component
// types and child names, so an added, missing or reordered entry fails. Both stop at once if the
// scene did not load, since the lookups that follow would mean nothing.
constexpr std::size_t kTriangleBudget = 40000;
// 4194304 bytes for each show, not for both together; at four bytes a pixel a single 1024 x 1024
// image uses all of it.
constexpr std::size_t kTextureBudgetBytes = 4u << 20;  // decoded RGBA

struct ShowArtTest : MainSceneWorld {
    // Keeps the order in which the node holds its components, so the expected lists must follow
    // that order as well.
    std::vector<std::string> componentTypes(const Node& n) {
        std::vector<std::string> out;
        for (const auto& c : n.components()) out.push_back(c->typeName());
        return out;
    }
    // Direct children only, in order; parts hung deeper in the tree do not appear.
    std::vector<std::string> childNames(const Node& n) {
        std::vector<std::string> out;
        for (const Node* c : n.children()) out.push_back(c->name());
        return out;
    }
};

const char* const kShows[] = {"/Experiences/Morvena/MorvenaScene", "/Experiences/Lunaro/LunaroScene"};

}  // namespace

TEST_F(ShowArtTest, EveryShowMeshLoadsWithNormalsAndEachShowKeepsItsBudget) {
    ASSERT_TRUE(scene.ok) << (scene.errors.empty() ? "" : scene.errors.front());
    for (const char* path : kShows) {
        Node* root = world.find(path);
        ASSERT_NE(root, nullptr) << path;
        // The totals start again for each show, so a texture that both shows use counts against
        // both budgets.
        std::size_t triangles = 0, meshes = 0, textureBytes = 0;
        // Holds addresses of two kinds, textures named by materials and images carried by meshes,
        // which is why the key is a plain pointer.
        std::set<const void*> counted;
        auto countImage = [&](const Image& image, const void* key) {
            // insert reports true only for a new key, so a shared image is paid for once: 512 x
            // 512 adds 1048576 bytes however many renderers use it. The cast comes before the
            // products, so they are not worked out in int.
            if (counted.insert(key).second) textureBytes += static_cast<std::size_t>(image.width) * image.height * 4;
        };
        for (MeshRenderer* r : root->getComponentsInChildren<MeshRenderer>(true)) {
            const Texture* t = r->sharedMaterial.mainTexture;
            // Looking in the set before loading saves decoding the same PNG for each renderer that
            // shares it. Textures without a file have nothing to load and cost nothing here.
            if (t && !t->file.empty() && counted.count(t) == 0) {
                Image image;
                EXPECT_EQ(PngFile::load(t->file, image), "") << r->node().path();
                countImage(image, t);
            }
            // Comes after the texture step, so the texture of a renderer without a mesh still
            // counts.
            if (!r->mesh) continue;
            ++meshes;
            // An ASSERT, because the lines below read through this pointer.
            ASSERT_NE(r->mesh->data, nullptr) << r->node().path();
            EXPECT_FALSE(r->mesh->data->primitives.empty()) << r->node().path();
            for (const MeshPrimitive& p : r->mesh->data->primitives) {
                EXPECT_FALSE(p.positions.empty()) << r->node().path();
                EXPECT_EQ(p.normals.size(), p.positions.size()) << r->node().path() << " has no normals";
                // Three indices make a triangle, so 36 add 12. Unlike images, a mesh shared by
                // several renderers counts once for each of them.
                triangles += p.indices.size() / 3;
                if (p.material.baseColorTexture) countImage(*p.material.baseColorTexture, p.material.baseColorTexture.get());
            }
        }
        // Keeps the two budget checks from passing merely because a show has hardly any meshes.
        EXPECT_GT(meshes, 10u) << path << " draws its content with modelled meshes";
        EXPECT_LE(triangles, kTriangleBudget) << path;
        EXPECT_LE(textureBytes, kTextureBudgetBytes) << path;
    }
}

TEST_F(ShowArtTest, TheNodesTheShowComponentsUseKeepTheirPlaceAndComponents) {
    ASSERT_TRUE(scene.ok) << (scene.errors.empty() ? "" : scene.errors.front());
    const std::string m = "/Experiences/Morvena/MorvenaScene/Show";
    const std::string l = "/Experiences/Lunaro/LunaroScene";
    using Types = std::vector<std::string>;
    const Types renderer{"MeshRenderer"}, animated{"MeshRenderer", "Animation"};
    struct Case {
        std::string path;
        Types components;
    };
    // An empty list is a claim too: Cast must have no components at all. Kolmit is listed here
    // with its extra components, while the performers that carry just a renderer are added in the
    // loop below.
    std::vector<Case> cases = {
        {m, {"Animation", "Figuras_Motions", "Letras_Motions"}},
        {m + "/Escenario", renderer}, {m + "/Publico", renderer}, {m + "/Cast", {}},
        {m + "/Cast/Rascoll_In", renderer}, {m + "/Cast/Rascoll_Out", renderer},
        {m + "/Cast/Kolmit", {"MeshRenderer", "Animation", "AudioSource", "ReferenciaKolmit"}},
        {m + "/Cast/KolmitThrow", animated}, {m + "/Cast/KolmitThrow/Ball", renderer},
        {m + "/Cast/Wertul/Sombrero", renderer}, {m + "/Cast/Wertul/Baston", animated},
        {m + "/Telon_L", animated}, {m + "/Telon_R", animated}, {m + "/cartel_In", renderer},
        {m + "/MorvenaAparicion", animated}, {m + "/Aparicion", {"ParticleSystem"}},
        {m + "/Aparicion/Chispas", {"ParticleSystem"}}, {m + "/Music", {"AudioSource"}},
        {m + "/Aplausos", {"AudioSource"}}, {m + "/Cartel_L", animated}, {m + "/Cartel_R", animated},
        {l + "/LunaroShow", {"Animator", "AudioSource", "AnimationsEvents", "AnimationEventSound", "AnimationEvents"}},
        {l + "/Grada", {"RndAnimationInit"}}, {l + "/Focos", {"LightMove"}},
    };
    for (const char* performer : {"Vospel", "Quenta", "Halvic", "Tirrosa", "Durnake", "Pendrel", "Listrago",
                                  "Nombrix", "Sivelt", "Ombrada", "Wertul"})
        cases.push_back({m + "/Cast/" + performer, renderer});
    for (const Case& c : cases) {
        const Node* n = world.find(c.path);
        // Stops the test at the first missing node, as the next line reads through the pointer.
        // The child checks further down rely on this too: their parent nodes are all among these
        // cases.
        ASSERT_NE(n, nullptr) << c.path;
        EXPECT_EQ(componentTypes(*n), c.components) << c.path;
    }
    // The cast snapshot walks the cast's children; WertulOff switches off
    // Wertul's direct children; LightMove moves the direct children of Focos.
    EXPECT_EQ(childNames(*world.find(m + "/Cast")),
              (Types{"Rascoll_In", "Rascoll_Out", "Vospel", "Quenta", "Wertul", "Halvic", "Tirrosa", "Durnake",
                     "Pendrel", "Kolmit", "Listrago", "Nombrix", "Sivelt", "Ombrada", "KolmitThrow"}));
    // Exact lists, because a decorative part added as a direct child here or under Focos would be
    // switched off or moved along with the real ones.
    EXPECT_EQ(childNames(*world.find(m + "/Cast/Wertul")), (Types{"Sombrero", "Baston"}));
    EXPECT_EQ(childNames(*world.find(l + "/Focos")), (Types{"Foco1", "Foco2", "Foco3"}));
    // Only the number is compared here; the loop below then looks up each fan by name.
    EXPECT_EQ(childNames(*world.find(l + "/Grada")).size(), 4u) << "the fans' staggered start draws one number each";
    for (const char* fan : {"Fan1", "Fan2", "Fan3", "Fan4"})
        EXPECT_EQ(componentTypes(*world.find(l + "/Grada/" + fan)), animated) << fan;
}
