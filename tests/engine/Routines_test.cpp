// Timed routines: waits, handles and the rules that end them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(RoutinesTest, EndWhenTheNodeGoesInactiveButNotWhenTheComponentIsDisabled) {
    RoutineHandle a = w->startRoutine(w->scaled(0.3));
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
