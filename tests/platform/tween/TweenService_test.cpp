// The tween service: moves to points and along paths, time, callbacks by
// name, orientation and the replacement of a running move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "platform/tween/TweenService.h"

using namespace engine;
using tween::MoveSettings;

namespace {

// Records the operations the service calls on it.
struct TweenProbe : Component {
    std::vector<std::string> calls;
    void Started() { calls.push_back("Started"); }
    void Done(int i) { calls.push_back("Done " + std::to_string(i)); }
};
// Callbacks find operations by the names given here, not by the C++ method names.
void describeTweenProbe(engine::TypeBuilder<TweenProbe>& t) { t.op("Started", &TweenProbe::Started).op("Done", &TweenProbe::Done); }

struct TweenTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    tween::TweenService& tweens = tween::TweenService::install(world);
    std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
    Node* node = world.createNode("Car");
    TweenProbe* probe = nullptr;
    // The probe's type is registered with its operations before any tween can look one up. The
    // sink is attached last, so it holds only what is logged after that.
    TweenTest() {
        world.types().add<TweenProbe>("TweenProbe", describeTweenProbe);
        probe = node->addComponent<TweenProbe>();
        world.log().addSink(log);
    }
    // Rounds the frame count because the division can land just below a whole number: 0.6 / 0.1
    // gives slightly less than 6, and plain truncation would run five frames instead of six.
    void run(double seconds, double dt = 0.1) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) {
            clock->advance(dt);
            world.frame();
        }
    }
    // With linear easing the share of the way covered equals the share of the time passed, so the
    // tests can work out positions by simple proportion.
    static MoveSettings linear(double duration) {
        MoveSettings s;
        s.duration = duration;
        s.ease = tween::Ease::Linear;
        return s;
    }
};

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(TweenTest, MoveToPointTravelsFromWhereTheNodeStandsAndCallsBackByName) {
    node->setPosition({1, 0, 0});
    MoveSettings s = linear(2);
    // Without a recipient the operation is looked up on the moved node, where the probe sits.
    s.onStart.operation = "Started";
    // Operation, argument and recipient, in that order. The 7 arrives as Done's int parameter and
    // is recorded as "Done 7".
    s.onComplete = {"Done", 7, {}};
    tweens.moveTo(*node, {5, 0, 0}, s);
    run(1.0);
    // Half of the 2 s has passed: 1 + (5 - 1) / 2 = 3. A move that began at the origin would be at
    // 2.5.
    expectNear(node->position(), {3, 0, 0});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started"}));
    run(1.0);
    expectNear(node->position(), {5, 0, 0});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Started", "Done 7"}));
    EXPECT_FALSE(tweens.isMoving(*node));
}

TEST_F(TweenTest, LocalSpaceTargetsAreInTheParentsCoordinates) {
    Node* parent = world.createNode("Stage");
    parent->setPosition({10, 0, 0});
    node->setParent(parent, false);
    MoveSettings s = linear(1);
    // The parent stands at x 10, so the local target {0, 2, 0} is {10, 2, 0} in the world.
    s.space = tween::Space::Local;
    tweens.moveTo(*node, {0, 2, 0}, s);
    run(1.0);
    expectNear(node->localPosition(), {0, 2, 0});
    expectNear(node->position(), {10, 2, 0});
}

TEST_F(TweenTest, DelayHoldsTheStartAndScaledTimeFollowsTheTimeScale) {
    MoveSettings s = linear(1);
    s.delay = 0.5;
    s.onStart.operation = "Started";
    tweens.moveTo(*node, {1, 0, 0}, s);
    // Still inside the 0.5 s delay, so the start callback must not have been called yet.
    run(0.4);
    EXPECT_TRUE(probe->calls.empty());
    run(0.6);  // 0.5 s of motion
    expectNear(node->position(), {0.5f, 0, 0});
    // At this scale a full second of clock time moves the tween on by only 0.0001 s, well within
    // the tolerance below.
    world.setTimeScale(0.0001);
    run(1.0);
    EXPECT_NEAR(node->position().x, 0.5f, 1e-3f);
    world.setTimeScale(1);
    // The remaining half second is enough to arrive, so the slowed stretch neither finished nor
    // restarted the move.
    run(0.5);
    expectNear(node->position(), {1, 0, 0});
}

TEST_F(TweenTest, IgnoringTheTimeScaleCountsRealTime) {
    MoveSettings s = linear(1);
    s.ignoreTimeScale = true;
    // If the move followed scaled time, it would have covered only a ten-thousandth of the way
    // after the second run below.
    world.setTimeScale(0.0001);
    tweens.moveTo(*node, {1, 0, 0}, s);
    run(1.0);
    expectNear(node->position(), {1, 0, 0});
}

TEST_F(TweenTest, PathPassesThroughEveryPointAtConstantSpeed) {
    // An L-shaped path: 4 along x, then 4 along z.
    std::vector<Vec3> path{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 2}, {4, 0, 4}};
    MoveSettings s = linear(8);
    tweens.moveAlong(*node, path, s);
    std::vector<Vec3> seen;
    // 80 frames of 0.1 s span the whole 8 s, with one position kept for each frame.
    for (int i = 0; i < 80; ++i) {
        run(0.1);
        seen.push_back(node->position());
    }
    for (Vec3 p : path) {
        float best = 1e9f;
        // The path is about 8 long, so samples lie about 0.1 apart and some sample must come close
        // to each point the curve passes through.
        for (Vec3 q : seen) best = std::min(best, distance(p, q));
        EXPECT_LT(best, 0.15f) << "path point " << p.x << "," << p.z << " missed";
    }
    // Equal times cover equal lengths along the curve.
    float first = 0, second = 0;
    // Each loop adds up 39 steps. The step between samples 39 and 40 belongs to neither half, so
    // both sums cover equal times.
    for (int i = 1; i < 40; ++i) first += distance(seen[static_cast<std::size_t>(i)], seen[static_cast<std::size_t>(i - 1)]);
    for (int i = 41; i < 80; ++i) second += distance(seen[static_cast<std::size_t>(i)], seen[static_cast<std::size_t>(i - 1)]);
    EXPECT_NEAR(first, second, 0.05f * first);
    expectNear(seen.back(), {4, 0, 4});
}

TEST_F(TweenTest, MoveToPathStartsFromTheCurrentPositionAndPlainPathFromItsFirstPoint) {
    node->setPosition({0, 0, -4});
    MoveSettings s = linear(4);
    s.moveToPath = true;
    tweens.moveAlong(*node, {{0, 0, 0}, {4, 0, 0}}, s);
    run(0.1);
    // About 8 units in 4 s means roughly 0.2 in the first frame, so z is near -3.8. A jump to the
    // first path point would give 0.
    EXPECT_LT(node->position().z, -3.0f);  // still near where it stood
    tweens.stop(*node);

    node->setPosition({0, 0, -4});
    // Without moveToPath the node's own position plays no part, and the first frame already puts
    // it on the path's line at z 0.
    tweens.moveAlong(*node, {{0, 0, 0}, {4, 0, 0}}, linear(4));
    run(0.1);
    EXPECT_NEAR(node->position().z, 0.0f, 1e-3f);  // jumped onto the path
}

TEST_F(TweenTest, OrientationTurnsAboutTheVerticalAxisOnly) {
    MoveSettings s = linear(2);
    s.orientToPath = true;
    // The travel direction climbs at 45 degrees. Turning about Y alone drops the climb, so forward
    // is {1, 0, 0} and the node does not pitch up.
    s.lookAxis = tween::LookAxis::Y;
    tweens.moveTo(*node, {4, 4, 0}, s);  // climbing towards +x
    run(1.0);
    Vec3 f = node->forward();
    EXPECT_NEAR(f.x, 1, 1e-3f);
    EXPECT_NEAR(f.y, 0, 1e-3f);
}

TEST_F(TweenTest, LookTimeTurnsGraduallyTowardsTheDirectionOfTravel) {
    MoveSettings s = linear(10);
    s.orientToPath = true;
    s.lookAxis = tween::LookAxis::Y;
    s.lookTime = 4;
    tweens.moveTo(*node, {10, 0, 0}, s);  // facing +z, travelling +x
    run(0.2);
    // The x part of forward is 0 when facing +z and 1 when facing +x, so it measures how far the
    // turn has come. An immediate turn would already give 1 here.
    float early = node->forward().x;
    run(4.0);
    float later = node->forward().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f);
    EXPECT_GT(later, 0.95f);
}

TEST_F(TweenTest, SecondMoveReplacesTheRunningOneWithoutItsCompletion) {
    MoveSettings first = linear(2);
    first.name = "A";
    first.onComplete.operation = "Started";  // would record "Started"
    tweens.moveTo(*node, {2, 0, 0}, first);
    run(1.0);
    MoveSettings second = linear(1);
    second.onComplete = {"Done", 2, {}};
    tweens.moveTo(*node, {1, 0, 5}, second);
    EXPECT_EQ(tweens.activeCount(), 1u);
    // This second also takes in the moment when the first move would have ended, so its completion
    // would have been recorded by now if it were still alive.
    run(1.0);
    expectNear(node->position(), {1, 0, 5});
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Done 2"}));
}

TEST_F(TweenTest, CompletionCanStartTheNextMoveOfTheSameNode) {
    // A recipient that starts a new pass from its completion, as a looping route does.
    struct Looper : Component {
        int passes = 0;
        void Again() {
            ++passes;
            MoveSettings s;
            s.duration = 1;
            s.onComplete.operation = "Again";
            // Starts a move on the very node whose move is just completing. Odd passes head for x
            // 0 and even ones for x 1, and each move names this operation again, so the chain does
            // not end by itself.
            world().service<tween::TweenService>()->moveTo(node(), passes % 2 ? Vec3{0, 0, 0} : Vec3{1, 0, 0}, s);
        }
    };
    world.types().add<Looper>("TweenLooper", [](engine::TypeBuilder<Looper>& t) { t.op("Again", &Looper::Again); });
    Node* car = world.createNode("Looper");
    Looper* looper = car->addComponent<Looper>();
    MoveSettings s;
    s.duration = 1;
    s.onComplete.operation = "Again";
    tweens.moveTo(*car, {1, 0, 0}, s);
    // Moves of 1 s complete after about 1, 2 and 3 s, which makes three passes, with the fourth
    // move just under way.
    run(3.05);
    EXPECT_EQ(looper->passes, 3);
    EXPECT_TRUE(tweens.isMoving(*car));
}

TEST_F(TweenTest, CallbackRecipientAndBadCallbacksAreReportedNotFatal) {
    Node* other = world.createNode("Other");
    auto* otherProbe = other->addComponent<TweenProbe>();
    MoveSettings s = linear(0.5);
    s.name = "Named";
    // An explicit recipient takes the place of the moved node, so Other's probe records the call
    // and Car's stays empty.
    s.onStart = {"Started", nullptr, other};
    // No recipient is given, so the search is made on Car, where no component has this operation.
    // The error names the tween, the node's path and the operation.
    s.onComplete = {"Missing", nullptr, {}};
    tweens.moveTo(*node, {1, 0, 0}, s);
    run(1.0);
    EXPECT_EQ(otherProbe->calls, (std::vector<std::string>{"Started"}));
    EXPECT_TRUE(probe->calls.empty());
    // Must stop the test when it fails, because back() on an empty vector is undefined.
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries.back().level, LogLevel::error);
    EXPECT_EQ(log->entries.back().text, "Tween \"Named\": no component on /Car has the operation Missing");
}

TEST_F(TweenTest, DestroyedNodeEndsItsMoveSilently) {
    MoveSettings s = linear(1);
    s.onComplete.operation = "Started";
    tweens.moveTo(*node, {1, 0, 0}, s);
    // From here on the test looks only at the service and the log, since the node and its probe
    // must not be used after being destroyed.
    world.destroy(node);
    run(2.0);
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(TweenTest, StopByNameStopsOnlyThatMove) {
    Node* other = world.createNode("Other");
    MoveSettings a = linear(1), b = linear(1);
    a.name = "CarRoute";
    b.name = "Light0";
    tweens.moveTo(*node, {1, 0, 0}, a);
    tweens.moveTo(*other, {1, 0, 0}, b);
    tweens.stopByName("CarRoute");
    run(1.0);
    // An exact comparison works because the move was stopped before its first frame, so the node
    // was never moved.
    EXPECT_EQ(node->position().x, 0.0f);
    EXPECT_NEAR(other->position().x, 1.0f, 1e-4f);
}
