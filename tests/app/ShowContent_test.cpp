// The shipped show content: the main scene loads, the Morvena running order
// calls every cue of the performer show and the captions and ends the show,
// the Lunaro clip ends its show, and every renderer has something to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/MeshRenderer.h"
#include "engine/TypeRegistry.h"
#include "tests/app/MainSceneWorld.h"

using namespace engine;

namespace {

// Checks the finished main scene as data: the tests play nothing themselves, but look up show
// nodes by path in the world that MainSceneWorld provides and inspect the clips and renderers on
// them. A cue is an operation of a motions type that takes no argument, read from the type
// registry, so a newly added one must also be called from the Morvena clip or its test fails. Each
// test first asserts that the scene loaded, since the lookups depend on it.
struct ShowContentTest : MainSceneWorld {
    std::vector<std::string> cuesOf(const char* type) const {
        std::vector<std::string> out;
        for (const OperationInfo& op : world.types().find(type)->operations)
            if (op.maxArgs == 0 && op.name != "ResetAllQuillet") out.push_back(op.name);
        return out;
    }
};

}  // namespace

TEST_F(ShowContentTest, MorvenaRunningOrderCallsEveryCueAndEndsTheShow) {
    ASSERT_TRUE(scene.ok) << (scene.errors.empty() ? "" : scene.errors.front());
    Node* show = world.find("/Experiences/Morvena/MorvenaScene/Show");
    ASSERT_NE(show, nullptr);
    const AnimationClip* clip = show->getComponent<Animation>()->clip;
    ASSERT_NE(clip, nullptr);
    // A set, because a cue may be called several times and only its presence counts; position
    // matters for the last event alone.
    std::set<std::string> called;
    for (const AnimationEventKey& e : clip->events) called.insert(e.function);
    for (const char* type : {"Figuras_Motions", "Letras_Motions"})
        for (const std::string& cue : cuesOf(type)) EXPECT_TRUE(called.count(cue)) << type << "." << cue << " is never called";
    ASSERT_FALSE(clip->events.empty());
    EXPECT_EQ(clip->events.back().function, "acabarMorvena");
    EXPECT_GE(clip->events.back().time, 60.0f);
    EXPECT_LE(clip->events.back().time, 90.0f);
}

TEST_F(ShowContentTest, LunaroShowEndsWithItsEndCue) {
    ASSERT_TRUE(scene.ok) << (scene.errors.empty() ? "" : scene.errors.front());
    Node* show = world.find("/Experiences/Lunaro/LunaroScene/LunaroShow");
    ASSERT_NE(show, nullptr);
    const Animator* animator = show->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_FALSE(animator->clips.empty());
    EXPECT_EQ(animator->clips.front()->events.back().function, "AcabarLunaro");
}

TEST_F(ShowContentTest, EveryShowRendererHasSomethingToDraw) {
    ASSERT_TRUE(scene.ok) << (scene.errors.empty() ? "" : scene.errors.front());
    for (const char* path : {"/Experiences/Morvena/MorvenaScene", "/Experiences/Lunaro/LunaroScene"}) {
        Node* root = world.find(path);
        ASSERT_NE(root, nullptr) << path;
        auto renderers = root->getComponentsInChildren<MeshRenderer>(true);
        // Keeps the loop below from passing on an empty or nearly empty subtree: at least 11
        // renderers are needed.
        EXPECT_GT(renderers.size(), 10u) << path;
        for (MeshRenderer* r : renderers) {
            Vec3 s = r->size;
            // Only width and height must be positive, so a flat renderer with a z of 0 passes.
            EXPECT_TRUE(s.x > 0 && s.y > 0) << r->node().path();
            EXPECT_GT(r->sharedMaterial.color.a, 0.0f) << r->node().path();
        }
    }
}
