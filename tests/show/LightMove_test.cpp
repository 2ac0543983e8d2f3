// Wandering lights: the stage rectangle, the targets in the other half, and
// the busy and free bookkeeping of the moves.
#include "show/LightMove.h"
#include "tests/show/ShowWorld.h"

using namespace engine;
using quelvaro::LightMove;

namespace {

// Sets two markers at opposite corners of a rectangle, x from -2 to 2 and z from -1 to 3, and
// hangs the lights under a group that starts inactive. Activating the group makes the component
// measure the rectangle, list the children and begin sending them off, so lights meant for the
// listing are added first. A light moves from availableTransforms to busyTransforms while it
// travels. One test stops the loop after the measuring and sets the list and the index itself.
struct LightMoveTest : ShowWorld {
    Node* stage = node("Stage");
    Node* group = node("Lights", stage, false);
    Node* minMarker = node("Min", stage);
    Node* maxMarker = node("Max", stage);
    LightMove* lights = group->addComponent<LightMove>();
    LightMoveTest() {
        minMarker->setLocalPosition({-2, 0, -1});
        maxMarker->setLocalPosition({2, 0, 3});
        lights->minValuesTransform = minMarker;
        lights->maxValuesTransform = maxMarker;
    }
    Node* light(Vec3 at) {
        Node* l = node("Light" + std::to_string(group->childCount()), group);
        l->setLocalPosition(at);
        return l;
    }
};

}  // namespace

TEST_F(LightMoveTest, MeasuresTheRectangleOnEnabling) {
    group->setActive(true);
    EXPECT_EQ(lights->midPointX, 0.0f);
    // The markers' z values -1 and 3 give a middle of (-1 + 3) / 2 = 1 and an extent of 3 - (-1) =
    // 4.
    EXPECT_EQ(lights->midPointZ, 1.0f);
    EXPECT_EQ(lights->maxDistanceX, 4.0f);
    EXPECT_EQ(lights->maxDistanceZ, 4.0f);
}

TEST_F(LightMoveTest, SendsEachLightIntoTheOtherHalfAtItsOwnHeight) {
    struct Case {
        Vec3 from;
        float zLow, zHigh;
        bool midLine;
    };
    group->setActive(true);
    lights->setEnabled(false);  // bounds measured; the loop stops, the test sends the lights
    // With the middle at z 1, a start at z 0 must end in 1 to 3 and a start at z 2 in -1 to 1. The
    // third start lies exactly on midPointX, belongs to neither side and goes to x 0, z 0.
    for (Case c : {Case{{1, 0.5f, 0}, 1, 3, false}, Case{{1, 0.5f, 2}, -1, 1, false}, Case{{0, 0.5f, 2}, 0, 0, true}}) {
        // A target is known only by its range, so each start is tried five times.
        for (int repeat = 0; repeat < 5; ++repeat) {
            Node* l = light(c.from);
            lights->availableTransforms = {l};
            lights->cIndex = 0;
            lights->SetTweenMoveTo();
            run(10.0, 0.5);
            Vec3 p = l->localPosition();
            EXPECT_FLOAT_EQ(p.y, 0.5f);
            if (c.midLine) {
                EXPECT_NEAR(p.x, 0, 1e-4);
                EXPECT_NEAR(p.z, 0, 1e-4);
            } else {
                // x may land anywhere across the stage; only z is held to one half.
                EXPECT_GE(p.x, -2 - 1e-4);
                EXPECT_LE(p.x, 2 + 1e-4);
                EXPECT_GE(p.z, c.zLow - 1e-4);
                EXPECT_LE(p.z, c.zHigh + 1e-4);
            }
            world.destroy(l);
        }
    }
}

TEST_F(LightMoveTest, WanderingLightsAreBusyWhileTheyMoveAndFreeAfterwards) {
    Node* a = light({1, 0, 0});
    Node* b = light({1, 0, 2});
    group->setActive(true);
    // Two frames send the two lights, and the third finds none free, which sets cIndex to -1.
    frames(3);  // one move starts per frame
    EXPECT_EQ(lights->busyTransforms.size(), 2u);
    EXPECT_TRUE(lights->availableTransforms.empty());
    EXPECT_EQ(lights->cIndex, -1) << "nothing free: no move";
    EXPECT_TRUE(tweens.isMoving(*a));
    EXPECT_TRUE(tweens.isMoving(*b));
    run(10.0);
    // Both arrived, were freed and sent again: every element keeps moving.
    EXPECT_EQ(lights->busyTransforms.size() + lights->availableTransforms.size(), 2u);
    EXPECT_TRUE(tweens.isMoving(*a) || tweens.isMoving(*b));
}

TEST_F(LightMoveTest, EnablingTwiceListsEveryChildTwiceButNeverSendsAMovingLightAgain) {
    Node* a = light({1, 0, 0});
    group->setActive(true);
    group->setActive(false);
    EXPECT_FALSE(lights->isTracking);
    group->setActive(true);
    // One child listed at each of two enablings gives two entries for the same node.
    EXPECT_EQ(lights->animatableTransforms.size(), 2u);
    frames(5);
    EXPECT_EQ(lights->busyTransforms.size(), 1u);
    EXPECT_EQ(lights->availableTransforms.size(), 1u) << "the second listing stays available";
    Vec3 before = a->localPosition();
    frames(5);
    EXPECT_NE(a->localPosition(), before) << "still on its first move, not restarted";
}
