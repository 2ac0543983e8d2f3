// Timed routines: waits, handles and the rules that end them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/World.h"

using namespace engine;

namespace {

struct Waiter : Component {
    std::vector<std::string> trace;
    Routine frames() {
        trace.push_back("begin");
        co_await nextFrame();
        trace.push_back("next");
        co_await endOfFrame();
        trace.push_back("end");
    }
    Routine scaled(double s) {
        co_await seconds(s);
        trace.push_back("scaled");
    }
    Routine real(double s) {
        co_await realSeconds(s);
        trace.push_back("real");
    }
    Routine stopsItself(RoutineHandle* self) {
        co_await nextFrame();
        self->stop();
        trace.push_back("after stop");  // the current step runs to its next wait
        co_await nextFrame();
        trace.push_back("never");
    }
};

struct RoutinesTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    Node* node = world.createNode("N");
    Waiter* w = node->addComponent<Waiter>();
    void step(double dt = 0.1) {
        clock->advance(dt);
        world.frame();
    }
};

}  // namespace

TEST_F(RoutinesTest, RunsToFirstWaitThenResumesAtTheFrameStepsOfItsWaits) {
    w->startRoutine(w->frames());
    EXPECT_EQ(w->trace, (std::vector<std::string>{"begin"}));
    step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"begin", "next", "end"}));
}

TEST_F(RoutinesTest, ScaledWaitFollowsTheTimeScaleAndRealWaitDoesNot) {
    w->startRoutine(w->scaled(1.0));
    w->startRoutine(w->real(1.0));
    world.setTimeScale(0.0001);
    for (int i = 0; i < 20; ++i) step(0.1);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"real"}));
    world.setTimeScale(1);
    for (int i = 0; i < 10; ++i) step(0.1);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutinesTest, HandlesStopWhoeverHoldsThemAndStayValid) {
    RoutineHandle h = w->startRoutine(w->scaled(0.5));
    RoutineHandle copy = h;
    EXPECT_TRUE(h.running());
    copy.stop();
    EXPECT_FALSE(h.running());
    h.stop();  // stopping an ended routine does nothing
    for (int i = 0; i < 10; ++i) step();
    EXPECT_TRUE(w->trace.empty());

    RoutineHandle self;
    self = w->startRoutine(w->stopsItself(&self));
    step();
    step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"after stop"}));
}

// A handle names one routine: once its routine ended, the slot it named may
// hold another, which the old handle neither stops nor reports.
TEST_F(RoutinesTest, AStaleHandleDoesNotReachTheRoutineThatReusedItsSlot) {
    RoutineHandle old = w->startRoutine(w->scaled(0.5));
    old.stop();
    RoutineHandle reuse = w->startRoutine(w->scaled(0.5));
    EXPECT_EQ(world.routines().activeCount(), 1u);  // the freed slot was taken again
    EXPECT_FALSE(old.running());
    EXPECT_TRUE(reuse.running());
    old.stop();
    EXPECT_TRUE(reuse.running());
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"scaled"}));
}

// A member routine belongs to its own component, whoever starts it.
TEST_F(RoutinesTest, TheOwnerIsTheComponentWhoseMemberTheRoutineIs) {
    Node* other = world.createNode("Other");
    Waiter* starter = other->addComponent<Waiter>();
    RoutineHandle h = starter->startRoutine(w->scaled(0.5));
    other->setActive(false);  // the starter's node going inactive leaves it alone
    EXPECT_TRUE(h.running());
    node->setActive(false);  // the owner's does not
    EXPECT_FALSE(h.running());
}

// Run on another component, a member routine follows that component's
// activity, and ends too when the object it is a member of is destroyed.
TEST_F(RoutinesTest, RunHereAMemberRoutineEndsWithTheRunnerOrWithItsObject) {
    Node* other = world.createNode("Other");
    Waiter* runner = other->addComponent<Waiter>();
    RoutineHandle h = runner->startRoutineHere(w->scaled(0.5));
    node->setActive(false);  // the member's node going inactive leaves it alone
    EXPECT_TRUE(h.running());
    other->setActive(false);
    EXPECT_FALSE(h.running());

    node->setActive(true);
    other->setActive(true);
    h = runner->startRoutineHere(w->scaled(0.5));
    world.destroy(w);
    EXPECT_FALSE(h.running());
    for (int i = 0; i < 10; ++i) step();  // a resume would write into the freed member
}

TEST_F(RoutinesTest, EndWhenTheNodeGoesInactiveButNotWhenTheComponentIsDisabled) {
    w->startRoutine(w->scaled(0.3));
    w->setEnabled(false);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"scaled"}));
    w->setEnabled(true);
    RoutineHandle b = w->startRoutine(w->scaled(0.3));
    node->setActive(false);
    EXPECT_FALSE(b.running());
    node->setActive(true);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"scaled"}));
}

TEST_F(RoutinesTest, CannotStartOnAnInactiveNode) {
    node->setActive(false);
    EXPECT_THROW(w->startRoutine(w->scaled(1)), std::logic_error);
}

// The virtual clock counts steps: a wait of k frames' worth of seconds ends
// on the k-th frame wherever it starts, and physics steps fall on the frames
// whose time reaches them (at 60 Hz, started at t = 1.25, a 0.5 s wait took
// 31 frames while the clock summed its steps).
TEST(VirtualClock, WaitsOfWholeFramesEndOnTheirFrameWhereverTheyStart) {
    struct Case {
        double rate;
        double wait;
        int frames;
    } cases[] = {{60, 0.5, 30}, {60, 10, 600}, {30, 0.5, 15}, {50, 1, 50}, {24, 2, 48}};
    for (const Case& c : cases) {
        for (int start : {0, 1, 14, 75, 1277, 20011}) {
            auto clock = std::make_shared<VirtualClock>();
            World world(clock);
            Waiter* w = world.createNode("N")->addComponent<Waiter>();
            auto step = [&] {
                clock->advance(1.0 / c.rate);
                world.frame();
            };
            for (int i = 0; i < start; ++i) step();
            w->startRoutine(w->scaled(c.wait));
            w->startRoutine(w->real(c.wait));
            int frames = 0;
            while (w->trace.size() < 2 && frames < c.frames + 5) {
                step();
                ++frames;
            }
            EXPECT_EQ(frames, c.frames) << c.rate << " Hz, " << c.wait << " s from frame " << start;
            EXPECT_EQ(w->trace, (std::vector<std::string>{"scaled", "real"}));
        }
    }
}

TEST(VirtualClock, PhysicsStepsAreCountedNotSummed) {
    struct Stepper : Component {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    auto clock = std::make_shared<VirtualClock>();
    World world(clock);
    Stepper* s = world.createNode("N")->addComponent<Stepper>();
    for (int frame = 1; frame <= 6000; ++frame) {
        clock->advance(1.0 / 60);
        world.frame();
        // 0.02 s steps at 60 Hz: one step every 1.2 frames, 5 in every 6 frames.
        ASSERT_EQ(s->steps, frame * 5 / 6) << "frame " << frame;
    }
    EXPECT_DOUBLE_EQ(world.time().time, 100.0);
}

// A step far too small for the frame (1e-12 s) takes a bounded number of
// steps a frame, with one warning, and the frames go on; a normal step
// afterwards counts as before.
TEST(VirtualClock, AFrameTakesABoundedNumberOfPhysicsSteps) {
    struct Stepper : Component {
        long steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    auto clock = std::make_shared<VirtualClock>();
    World world(clock);
    auto log = std::make_shared<MemorySink>();
    world.log().addSink(log);
    Stepper* s = world.createNode("N")->addComponent<Stepper>();
    world.time().fixedDeltaTime = 1e-12;
    for (int frame = 0; frame < 3; ++frame) {
        clock->advance(1.0 / 60);
        world.frame();
    }
    EXPECT_GE(s->steps, 100000);
    EXPECT_LE(s->steps, 3 * 100000);  // at most the bound, each frame
    int warnings = 0;
    world.log().flush();
    for (const std::string& text : log->texts())
        warnings += text.find("steps due in one frame; the rest are dropped") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    world.time().fixedDeltaTime = 0.02;
    s->steps = 0;
    for (int frame = 0; frame < 6; ++frame) {
        clock->advance(1.0 / 60);
        world.frame();
    }
    EXPECT_EQ(s->steps, 5);
}
