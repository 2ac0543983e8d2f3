// Renderers: the own material is copied from the shared one on the first
// request and is the same copy afterwards; the shared material stays as it was.
#include <gtest/gtest.h>

#include "engine/MeshRenderer.h"
#include "engine/Texture.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

using namespace engine;

TEST(RendererTest, OwnMaterialIsACopyMadeOnTheFirstRequest) {
    World world;
    Texture wood{.name = "wood", .color = {0.5f, 0.3f, 0.1f, 1}};
    Texture caption{.name = "caption", .color = {1, 1, 1, 1}};
    auto* left = world.createNode("Cartel_L")->addComponent<MeshRenderer>();
    auto* right = world.createNode("Cartel_R")->addComponent<MeshRenderer>();
    left->sharedMaterial.mainTexture = &wood;
    right->sharedMaterial.mainTexture = &wood;

    EXPECT_FALSE(left->hasOwnMaterial());
    Material* own = left->material();
    EXPECT_EQ(own->mainTexture, &wood);
    own->mainTexture = &caption;
    EXPECT_EQ(left->material(), own);
    EXPECT_EQ(left->drawnMaterial().mainTexture, &caption);
    EXPECT_EQ(left->sharedMaterial.mainTexture, &wood);
    EXPECT_EQ(right->drawnMaterial().mainTexture, &wood);
    // The runner's `get ...material` reads what is drawn.
    const FieldInfo* drawn = left->typeInfo()->field("material");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(*drawn->write(*left).find("mainTexture"), "caption");
    EXPECT_EQ(*drawn->write(*right).find("mainTexture"), "wood");
}
