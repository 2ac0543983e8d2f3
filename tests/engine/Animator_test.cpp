// Animator: states are clips by name; play switches at once from time 0,
// speed scales the step (0 holds), events call operations like Animation's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/DebugLog.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Steps an Animator on a virtual clock and checks its state, head time, pose and fired events.
// Both clips drive the same node's y over separate ranges, 0 to 1 and 10 to 20, so one reading
// tells which clip is posing and how far it has run. The event counter is global because the probe
// is reached by operation name, and the fixture clears it for each test.
int gFlashes = 0;

struct AnimatorCueProbe : Component {
    void Flash() { ++gFlashes; }
};

}  // namespace

// The string must equal the name in the clip's event key, which is how the event finds this
// method.
void describeAnimatorCueProbe(engine::TypeBuilder<AnimatorCueProbe>& t) { t.op("Flash", &AnimatorCueProbe::Flash); }

namespace {

struct AnimatorTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    AnimationClip idle, play;
    Node* node = world.createNode("Feedback");
    Animator* animator = nullptr;

    AnimatorTest() {
        gFlashes = 0;
        world.types().add<AnimatorCueProbe>("AnimatorCueProbe", describeAnimatorCueProbe);
        idle.name = "Idle";
        idle.length = 1;
        idle.wrapMode = WrapMode::Loop;
        idle.curves = {{"", "localPosition.y", {{0, 0}, {1, 1}}}};
        play.name = "Play";
        play.length = 1;
        play.events = {{0.5f, "Flash", {}}};
        play.curves = {{"", "localPosition.y", {{0, 10}, {1, 20}}}};
        // Kept inactive while the clips are assigned, because the first state is entered on
        // enabling and needs a filled list.
        node->setActive(false);
        node->addComponent<AnimatorCueProbe>();
        animator = node->addComponent<Animator>();
        animator->clips = {&idle, &play};
        node->setActive(true);  // enabling enters the first state
    }
    void step(double dt) {
        clock->advance(dt);
        world.frame();
    }
};

}  // namespace

TEST_F(AnimatorTest, PlaySwitchesAtOnceFromTheStartAndUnknownStatesChangeNothing) {
    EXPECT_EQ(animator->currentState(), "Idle");
    step(0.4);
    EXPECT_NEAR(node->localPosition().y, 0.4, 1e-5);
    EXPECT_TRUE(animator->play("Play"));
    EXPECT_EQ(animator->currentState(), "Play");
    EXPECT_EQ(animator->stateTime(), 0);
    step(0.6);
    // 10 + 0.6 × 10 = 16; the same step crosses the event at 0.5 once.
    EXPECT_NEAR(node->localPosition().y, 16, 1e-4);
    EXPECT_EQ(gFlashes, 1);
    EXPECT_FALSE(animator->play("Missing"));
    EXPECT_EQ(animator->currentState(), "Play");
    step(0.6);  // a Once state ends holding its last pose
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_NEAR(node->localPosition().y, 20, 1e-4);
    EXPECT_TRUE(animator->play("Play"));  // playing the same state again restarts it
    // Restarted from 0, the head crosses 0.5 again, giving the second flash.
    step(0.6);
    EXPECT_EQ(gFlashes, 2);
}

TEST_F(AnimatorTest, SpeedScalesTheStepAndZeroHoldsThePose) {
    animator->speed = 2;
    step(0.2);
    EXPECT_NEAR(animator->stateTime(), 0.4, 1e-5);
    animator->setSpeed(0);
    // 0.3 × 0 adds nothing, so time stays at 0.2 × 2 = 0.4, and a held state still counts as
    // playing, unlike a finished one.
    step(0.3);
    EXPECT_NEAR(animator->stateTime(), 0.4, 1e-5);
    EXPECT_NEAR(node->localPosition().y, 0.4, 1e-5);
    EXPECT_TRUE(animator->isPlaying());
}
