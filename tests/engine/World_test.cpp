// Frame order, activation cascades, deferred destruction and hook failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Shared by all recorders and stage callbacks, so entries from different nodes land in one list in
// the order they ran. The fixture clears it for each test.
std::vector<std::string> gTrace;

// Writes "tag.hook" to gTrace for each hook. The tag is still empty while addComponent runs, so
// tests that compare a whole trace clear it after building their nodes.
struct Recorder : Component {
    std::string tag;
    void awake() override { gTrace.push_back(tag + ".awake"); }
    void onEnable() override { gTrace.push_back(tag + ".enable"); }
    void start() override { gTrace.push_back(tag + ".start"); }
    void fixedUpdate() override { gTrace.push_back(tag + ".fixed"); }
    void update() override { gTrace.push_back(tag + ".update"); }
    void lateUpdate() override { gTrace.push_back(tag + ".late"); }
    void onDisable() override { gTrace.push_back(tag + ".disable"); }
    void onDestroy() override { gTrace.push_back(tag + ".destroy"); }
};

// Throws a standard exception, not an engine one, from update; its text must turn up in the log
// line.
struct Thrower : Component {
    void update() override { throw std::out_of_range("index 3"); }
};

// The world takes its time from clock, which therefore has to be declared first. The sink keeps
// the log entries so tests can count and read them.
struct WorldTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    WorldTest() {
        world.log().addSink(sink);
        gTrace.clear();
    }
    Recorder* recorder(Node* n, std::string tag) {
        auto* r = n->addComponent<Recorder>();
        // tag is set after awake; rename the trace entry for readability
        r->tag = tag;
        return r;
    }
    // Runs one frame that lasts dt. The clock moves first, because the frame takes its elapsed
    // time from it.
    void step(double dt = 0.02) {
        clock->advance(dt);
        world.frame();
    }
};

}  // namespace

TEST_F(WorldTest, HooksRunInFrameOrder) {
    Node* n = world.createNode("A");
    recorder(n, "a");
    gTrace.clear();
    world.addStage(FrameStage::UiDispatch, [] { gTrace.push_back("ui"); });
    world.addStage(FrameStage::Tracking, [] { gTrace.push_back("tracking"); });
    world.addStage(FrameStage::Animation, [] { gTrace.push_back("animation"); });
    world.addStage(FrameStage::Draw, [] { gTrace.push_back("draw"); });
    step(0.02);  // the physics step of the first frame comes before Start, so it skips `a`
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a.start", "ui", "tracking", "a.update", "animation", "a.late",
                                                "draw"}));
    gTrace.clear();
    step(0.02);
    // By now `a` has started, so the physics step reaches it, ahead of the UI stage.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a.fixed", "ui", "tracking", "a.update", "animation", "a.late",
                                                "draw"}));
}

TEST_F(WorldTest, UpdateNeverRunsBeforeStartAndPhysicsStepsFollowScaledTime) {
    Node* n = world.createNode("A");
    recorder(n, "a");
    world.setTimeScale(2.0);
    gTrace.clear();
    step(0.02);  // 0.04 scaled: two physics steps, but the first one precedes Start
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.fixed"), 0);
    gTrace.clear();
    step(0.02);
    // Again 0.02 * 2 = 0.04 of scaled time and two physics steps, but start() ran in the frame
    // before, so both are counted.
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "a.fixed"), 2);
}

TEST_F(WorldTest, ActivationCascadesParentFirstAndExitsChildrenFirst) {
    Node* parent = world.createNode("P");
    Node* child = world.createNode("C", parent);
    recorder(parent, "p");
    recorder(child, "c");
    gTrace.clear();
    parent->setActive(false);
    // Leaving runs from the leaves up, so a child can still rely on an active parent in its
    // onDisable.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"c.disable", "p.disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Switching the parent off changes only the effective state; the child's own flag stays on.
    EXPECT_TRUE(child->activeSelf());
    gTrace.clear();
    child->setActive(false);  // own flag only: nothing runs while the parent is off
    parent->setActive(true);
    // The child's own flag is off by now, so the parent coming back does not enable it.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"p.enable"}));
    gTrace.clear();
    child->setActive(true);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"c.enable"}));
}

TEST_F(WorldTest, DestroyedObjectsReadEmptyAtOnceAndAreFreedAtFrameEnd) {
    Node* n = world.createNode("A");
    Node* kid = world.createNode("K", n);
    recorder(kid, "k");
    // Refers to the child, not to the node being destroyed, so the test also covers what happens
    // to descendants.
    Ref<Node> ref(kid);
    gTrace.clear();
    world.destroy(n);
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.find("/A"), nullptr);
    EXPECT_TRUE(gTrace.empty());  // exit hooks run when the frame ends
    step();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"k.disable", "k.destroy"}));
    EXPECT_TRUE(world.roots().empty());
}

// Exit hooks that destroy more: what they destroy is freed in a later pass of
// the same flush, with its own exit hooks, and nothing it left is reached
// after it is freed (the sanitizer build watches this one).
TEST_F(WorldTest, WhatAnExitHookDestroysIsFreedInTheNextPassWithItsHooks) {
    // Links nodes through their exit hooks alone: a, b and c are all roots, so no destruction here
    // comes from a parent.
    struct Chain : Recorder {
        Ref<Node> next;
        Ref<Component> also;
        void onDestroy() override {
            // Recorded before the destroy calls, so the trace shows this node's exit ahead of
            // anything it sets off.
            Recorder::onDestroy();
            world().destroy(next.get());
            // The first Chain leaves also unset, so destroy() is called here with what an empty
            // Ref gives.
            world().destroy(also.get());
        }
    };
    Node* a = world.createNode("A");
    Node* b = world.createNode("B");
    Node* c = world.createNode("C");
    auto* first = a->addComponent<Chain>();
    first->tag = "a";
    auto* second = b->addComponent<Chain>();
    second->tag = "b";
    recorder(c, "c");
    Recorder* loose = recorder(c, "loose");
    first->next = b;
    second->next = c;
    second->also = loose;  // on a node that goes in the same pass
    world.destroy(a);
    gTrace.clear();
    // Pass one frees a, whose hook destroys b. Pass two frees b, whose hook destroys c and loose.
    // Pass three frees c with both its recorders; loose was destroyed directly and through its
    // node, yet its hooks run once.
    world.flushDestroyed();
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a.disable", "a.destroy", "b.disable", "b.destroy", "c.disable",
                                                "c.destroy", "loose.disable", "loose.destroy"}));
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(WorldTest, AFailingHookIsOneErrorLineAndTheFrameGoesOn) {
    Node* n = world.createNode("Stage");
    n->addComponent<Thrower>();
    recorder(n, "r");
    step();
    step();
    // Two frames with one throw each give two entries, so the component is still updated after its
    // first failure.
    ASSERT_EQ(sink->entries.size(), 2u);
    EXPECT_EQ(sink->entries[0].level, LogLevel::error);
    EXPECT_NE(sink->entries[0].text.find("Thrower.Update on /Stage: index 3"), std::string::npos);
    // The recorder was added after the Thrower on the same node, and its update still ran in both
    // frames.
    EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "r.update"), 2);
}

TEST_F(WorldTest, ReparentingKeepsTheWorldPoseAndScale) {
    Node* a = world.createNode("A");
    a->setLocalPosition({1, 2, 3});
    // The turn and the scale make a's space differ from the world's in every respect, so keeping
    // b's local values unchanged would move it.
    a->setLocalRotation(Quat::euler(0, 90, 0));
    a->setLocalScale({2, 2, 2});
    Node* b = world.createNode("B");
    b->setLocalPosition({5, 0, 0});
    b->setParent(a);
    Vec3 p = b->position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_NEAR(b->lossyScale().x, 1, 1e-5);
    // To stay at world scale 1 under a parent scaled by 2, the local scale becomes 1 / 2 = 0.5.
    EXPECT_NEAR(b->localScale().x, 0.5, 1e-5);
    b->setParent(nullptr);
    // Without a parent, local and world position are the same, so the kept x of 5 shows up in the
    // local value.
    EXPECT_NEAR(b->localPosition().x, 5, 1e-4);
    EXPECT_EQ(world.find("/B"), b);
    // Paths follow the current hierarchy, so the old one under /A must stop resolving.
    EXPECT_EQ(world.find("/A/B"), nullptr);
}
