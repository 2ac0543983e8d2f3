// Anchoring an experience root: bottle masks, collection of parts, pausing,
// rewinding on disable, and the follow step (snap beyond the threshold,
// smooth up to it).
#include <gtest/gtest.h>

#include <memory>

#include "engine/Animation.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/World.h"
#include "experience/ARScene.h"
#include "experience/VirtualARScene.h"

using namespace quelvaro;

namespace {

// Each test builds a fresh world holding one experience root and drives ARScene and VirtualARScene
// on it directly, with no controller between. Anchoring goes through virt->MarcadorFound, which
// places the root on a label and shows the child, after which ar holds the collected audio sources
// and animations; masks, pausing and rewinding are called on ar itself. Time moves through step(),
// which advances the virtual clock before it runs a frame, so the follow results depend on the dt
// passed in. The enable counter tells content that was restarted from content that was merely
// anchored again.
struct EnableCounter : engine::Component {
    int enables = 0;
    void onEnable() override { ++enables; }
};

// An experience root with its child scene, two bottle masks and a label.
struct ExperienceSceneTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    engine::Node* root = world.createNode("Morvena");
    engine::Node* child = world.createNode("Scene", root);
    engine::Node* normal = world.createNode("NormalMask", root);
    engine::Node* frizzante = world.createNode("FrizzanteMask", root);
    engine::Node* label = world.createNode("Morvena_Vospel");
    ARScene* ar = nullptr;
    VirtualARScene* virt = nullptr;

    ExperienceSceneTest() {
        // The child is switched off before the components are added, so a test that finds it
        // active knows that anchoring showed it.
        child->setActive(false);
        ar = root->addComponent<ARScene>();
        ar->normalBottleMask = normal;
        ar->frizzanteBottleMask = frizzante;
        virt = root->addComponent<VirtualARScene>();
    }
    void step(double dt = 0.02) {
        clock->advance(dt);
        world.frame();
    }
};

TEST_F(ExperienceSceneTest, BottleMaskFollowsUpperCaseFInTheName) {
    // All rows run on the same ar, so each call has to set both masks, not just switch one on.
    // "Morvena_f_frizzante" keeps the normal mask because its f is lower case, and "X_F_" shows
    // that neither the range word nor the ending counts.
    struct Case {
        const char* name;
        bool frizzanteShown;
    } cases[] = {{"Morvena_F_frizzante", true}, {"Morvena_f_frizzante", false}, {"Morvena_Vospel", false},
                 {"X_F_", true}, {"frizzante", false}};
    for (const Case& c : cases) {
        ar->ActivateMask(c.name);
        EXPECT_EQ(frizzante->activeSelf(), c.frizzanteShown) << c.name;
        EXPECT_EQ(normal->activeSelf(), !c.frizzanteShown) << c.name;
    }
}

TEST_F(ExperienceSceneTest, EnablingUnderAParentAppliesTheMaskRuleToTheParentsName) {
    engine::Node* parent = world.createNode("Lunaro_F_Rosado");
    root->setParent(parent);
    // The component was first enabled while the root had no parent. Switching it off and on runs
    // the enable step again with the parent in place, and that step reads "Lunaro_F_Rosado", not
    // the root's own "Morvena".
    ar->setEnabled(false);
    ar->setEnabled(true);
    EXPECT_TRUE(frizzante->activeSelf());
    EXPECT_FALSE(normal->activeSelf());
}

TEST_F(ExperienceSceneTest, MarcadorFoundWithNoNodeChangesNothing) {
    // A position away from the origin, so that a reset to zero would show as well as a move to a
    // label.
    root->setPosition({1, 2, 3});
    virt->MarcadorFound(nullptr);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_FALSE(ar->sceneStarted());
    EXPECT_FALSE(virt->follow);
    EXPECT_FLOAT_EQ(root->position().x, 1);
}

TEST_F(ExperienceSceneTest, MarcadorFoundSnapsCollectsAndShowsWithoutRestartingShownContent) {
    auto* counter = child->addComponent<EnableCounter>();
    engine::Node* hidden = world.createNode("Hidden", child);
    hidden->setActive(false);
    hidden->addComponent<engine::AudioSource>();
    hidden->addComponent<engine::Animation>();
    // An offset that anchoring has to clear: the root takes the label's pose, and the child must
    // return to local zero to sit exactly on it.
    child->setLocalPosition({0, 5, 0});
    label->setPosition({1, 2, 3});
    label->setRotation(engine::Quat::euler(0, 45, 0));

    virt->MarcadorFound(label);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(counter->enables, 1);
    EXPECT_FLOAT_EQ(root->position().z, 3);
    EXPECT_NEAR(root->eulerAngles().y, 45, 1e-3);
    EXPECT_FLOAT_EQ(child->localPosition().y, 0);
    EXPECT_TRUE(ar->sceneStarted());
    EXPECT_EQ(ar->sceneAudioSources.size(), 1u) << "inactive nodes are included";
    EXPECT_EQ(ar->sceneAnimations.size(), 1u);
    EXPECT_TRUE(normal->activeSelf());

    // The second source tells a rebuilt list from the other outcomes: the size is 2 when the list
    // is replaced, 1 if the first collection were kept and 3 if the new one were appended to it.
    hidden->addComponent<engine::AudioSource>();
    engine::Node* other = world.createNode("Morvena_F_frizzante");
    virt->MarcadorFound(other);
    EXPECT_EQ(counter->enables, 1) << "already shown content is not restarted";
    EXPECT_EQ(ar->sceneAudioSources.size(), 2u) << "every anchoring collects again";
    EXPECT_TRUE(frizzante->activeSelf());
    EXPECT_EQ(virt->follow.get(), other);
}

TEST_F(ExperienceSceneTest, FollowSmoothsUpToTheThresholdAndSnapsBeyondIt) {
    virt->distanceThreshold = 0.5f;  // exactly representable, so "exactly the threshold" is exact
    label->setPosition({2, 0, 0});
    virt->MarcadorFound(label);
    step();

    // The root stands at 2, so the distance is 2.5 - 2 = 0.5, which is not beyond the threshold.
    // The root must end strictly between the two positions.
    label->setPosition({2.5f, 0, 0});  // exactly the threshold: smoothed
    step(0.02);
    EXPECT_GT(root->position().x, 2.0f);
    EXPECT_LT(root->position().x, 2.5f);

    // The root is still short of 2.5 here, so the distance is more than 7.5 and both position and
    // rotation arrive in one frame.
    label->setPosition({10, 0, 0});  // further: reached in the same frame
    label->setRotation(engine::Quat::euler(0, 90, 0));
    step(0.02);
    EXPECT_FLOAT_EQ(root->position().x, 10);
    EXPECT_NEAR(root->eulerAngles().y, 90, 1e-3);
}

TEST_F(ExperienceSceneTest, DisabledSceneKeepsFollowingTheLastLabel) {
    label->setPosition({1, 0, 0});
    virt->MarcadorFound(label);
    virt->DisableScene();
    EXPECT_FALSE(child->activeSelf());
    label->setPosition({5, 0, 0});
    step();
    EXPECT_FLOAT_EQ(root->position().x, 5);
}

TEST_F(ExperienceSceneTest, PauseBeforeInitOnlySetsTheTimeScaleAndPausingTwiceIsLikeOnce) {
    ar->PauseScene();
    EXPECT_DOUBLE_EQ(world.timeScale(), 0.0001);
    EXPECT_TRUE(ar->sceneAudioSources.empty());

    engine::AudioClip music{.name = "music", .length = 60};
    auto* source = child->addComponent<engine::AudioSource>();
    source->clip = &music;
    source->playOnAwake = false;
    // Pausing works on the lists that Init fills, so the source has to be collected before
    // PauseScene can reach it.
    ar->Init();
    source->play();
    ar->PauseScene();
    ar->PauseScene();
    EXPECT_TRUE(source->isPaused());
    ar->UnPauseScene();
    EXPECT_DOUBLE_EQ(world.timeScale(), 1);
    EXPECT_TRUE(source->isPlaying()) << "one resume undoes a double pause";
}

TEST_F(ExperienceSceneTest, DisablingRewindsTheAnimationsOfTheLastInitIncludingInactiveOnes) {
    engine::AnimationClip clip;
    clip.name = "Show";
    clip.length = 10;
    engine::Node* hidden = world.createNode("Hidden", child);
    auto* animation = hidden->addComponent<engine::Animation>();
    animation->clip = &clip;
    // With automatic play off, the time of 4 comes from setTime alone, and the 0 read at the end
    // can only be the rewind.
    animation->playAutomatically = false;
    ar->Init();
    animation->setTime("Show", 4);
    hidden->setActive(false);  // child inactive already; the animation sits under inactive nodes
    ar->setEnabled(false);
    EXPECT_FLOAT_EQ(animation->time("Show"), 0);
}

}  // namespace
