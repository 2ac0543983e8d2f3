// Legacy animation: events by name in time order, play by name, stop and
// rewind, wrap modes, curves (linear and stepped "active") and failing cues.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/DebugLog.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

using namespace engine;

namespace {

std::vector<std::string> gCues;

// Receives the cues of the test clips.
struct AnimationCueProbe : Component {
    void CueA() { gCues.push_back("A"); }
    void CueB() { gCues.push_back("B"); }
    void CueC() { gCues.push_back("C"); }
    void Say(std::string word) { gCues.push_back("say " + word); }
    void Fail() { throw std::out_of_range("index 7"); }
    void StopIt() {
        gCues.push_back("stop");
        getComponent<Animation>()->stop();
    }
    void HideIt() {
        gCues.push_back("hide");
        node().setActive(false);
    }
};

// A second receiver of CueA on the same node.
struct AnimationCueEcho : Component {
    void CueA() { gCues.push_back("echo A"); }
};

}  // namespace

void describeAnimationCueProbe(engine::TypeBuilder<AnimationCueProbe>& t) {
    t.op("CueA", &AnimationCueProbe::CueA)
        .op("CueB", &AnimationCueProbe::CueB)
        .op("CueC", &AnimationCueProbe::CueC)
        .op("Say", &AnimationCueProbe::Say)
        .op("Fail", &AnimationCueProbe::Fail)
        .op("StopIt", &AnimationCueProbe::StopIt)
        .op("HideIt", &AnimationCueProbe::HideIt);
}

void describeAnimationCueEcho(engine::TypeBuilder<AnimationCueEcho>& t) { t.op("CueA", &AnimationCueEcho::CueA); }

namespace {

AnimationClip makeClip(std::string name, float length, WrapMode wrap,
                       std::vector<AnimationEventKey> events = {}, std::vector<AnimationCurve> curves = {}) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = wrap;
    c.events = std::move(events);
    c.curves = std::move(curves);
    return c;
}

struct AnimationTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    Node* node = world.createNode("Show");
    Animation* anim = nullptr;

    AnimationTest() {
        world.log().addSink(sink);
        world.types().add<AnimationCueProbe>("AnimationCueProbe", describeAnimationCueProbe);
        world.types().add<AnimationCueEcho>("AnimationCueEcho", describeAnimationCueEcho);
        gCues.clear();
        node->addComponent<AnimationCueProbe>();
        anim = node->addComponent<Animation>();
        step(0);  // start hooks
    }
    void step(double dt) {
        clock->advance(dt);
        world.frame();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogEntry& e : sink->entries)
            if (e.level == LogLevel::error) out.push_back(e.text);
        return out;
    }
};

}  // namespace

TEST_F(AnimationTest, EventsFireInTimeOrderSeveralInOneFrameAndAgainWhenPlayedAgain) {
    AnimationClip clip = makeClip("Show", 1, WrapMode::Once,
                                  {{0, "CueA", {}}, {0.1f, "CueB", {}}, {0.2f, "CueC", {}}, {0.5f, "Say", "end"}});
    anim->clip = &clip;
    ASSERT_TRUE(anim->play());
    step(0.3);  // the event at 0 fires on the first step, then 0.1 and 0.2 in the same frame
    EXPECT_EQ(gCues, (std::vector<std::string>{"A", "B", "C"}));
    step(0.3);
    EXPECT_EQ(gCues.back(), "say end");  // the argument reaches an operation that takes one
    step(0.5);                            // past the end: Once stops
    EXPECT_FALSE(anim->isPlaying());
    gCues.clear();
    anim->play();
    step(0.15);
    EXPECT_EQ(gCues, (std::vector<std::string>{"A", "B"}));
}

TEST_F(AnimationTest, PlayByNameStopsTheOthersAndAnUnknownNamePlaysNothing) {
    AnimationClip up = makeClip("Telon_L_up", 1, WrapMode::Once);
    AnimationClip down = makeClip("Telon_L_down", 1, WrapMode::Once);
    anim->clips = {&up, &down};
    EXPECT_TRUE(anim->play("Telon_L_up"));
    step(0.4);
    EXPECT_TRUE(anim->play("Telon_L_down"));
    EXPECT_FALSE(anim->isPlaying("Telon_L_up"));
    EXPECT_EQ(anim->time("Telon_L_up"), 0);  // stopping rewinds
    EXPECT_TRUE(anim->isPlaying("Telon_L_down"));

    EXPECT_FALSE(anim->play("Telon_R_up"));
    EXPECT_TRUE(anim->isPlaying("Telon_L_down"));  // an unknown name changes nothing
    EXPECT_EQ(anim->getClip("Telon_R_up"), nullptr);

    step(0.25);
    EXPECT_NEAR(anim->time("Telon_L_down"), 0.25, 1e-6);
    EXPECT_TRUE(anim->play("Telon_L_down"));  // already playing: goes on, no restart
    EXPECT_NEAR(anim->time("Telon_L_down"), 0.25, 1e-6);

    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->time("Telon_L_down"), 0);
}

TEST_F(AnimationTest, WrapModesMoveTheHeadAndThePose) {
    struct Case {
        WrapMode wrap;
        double elapsed;
        float expectedX;
        bool stillPlaying;
        int timesCueFired;  // event at 0.5 of a clip 1 second long
    };
    const Case cases[] = {
        {WrapMode::Once, 0.7, 0.7f, true, 1},
        {WrapMode::Once, 1.3, 1.0f, false, 1},           // the last pose stays
        {WrapMode::ClampForever, 2.5, 1.0f, true, 1},
        {WrapMode::Loop, 2.25, 0.25f, true, 2},          // passes 0.5 and 1.5 (2.5 is not reached)
        {WrapMode::PingPong, 1.25, 0.75f, true, 1},      // up through 0.5, back from 1 to 0.75
        {WrapMode::PingPong, 1.6, 0.4f, true, 2},        // and back through 0.5 again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wrap));
        SCOPED_TRACE(c.elapsed);
        gCues.clear();
        AnimationClip clip = makeClip("Move", 1, c.wrap, {{0.5f, "CueA", {}}},
                                      {{"", "localPosition.x", {{0, 0}, {1, 1}}}});
        anim->stop();
        anim->clip = &clip;
        anim->clips.clear();
        anim->play();
        // Small steps so that several frames cross the turning points.
        double left = c.elapsed;
        while (left > 1e-9) {
            double dt = std::min(0.05, left);
            step(dt);
            left -= dt;
        }
        EXPECT_NEAR(node->localPosition().x, c.expectedX, 1e-4);
        EXPECT_EQ(anim->isPlaying(), c.stillPlaying);
        EXPECT_EQ(static_cast<int>(gCues.size()), c.timesCueFired);
        anim->clip = nullptr;
    }
}

TEST_F(AnimationTest, LoopFiresTheEventsOfEveryPassCrossedInOneFrame) {
    AnimationClip clip = makeClip("Loop", 1, WrapMode::Loop, {{0, "CueA", {}}, {0.5f, "CueB", {}}});
    anim->clip = &clip;
    anim->play();
    step(2.2);  // 0, 0.5, (wrap) 0, 0.5, (wrap) 0
    EXPECT_EQ(gCues, (std::vector<std::string>{"A", "B", "A", "B", "A"}));
}

// The head is a sum of frame steps; an event or an end that falls on a
// frame's time belongs to that frame, not to the next one by rounding.
TEST_F(AnimationTest, EventsAndEndsOnAFramesTimeFallOnThatFrame) {
    struct Case {
        double rate;
        int playAt;  // frames run before the clip plays
        float at;
        WrapMode wrap;
        int frame;  // frames after play that fire it
    } cases[] = {{60, 3, 0.25f, WrapMode::Once, 15},
                 {30, 1, 30.0f, WrapMode::Once, 900},
                 {60, 2, 1.5f, WrapMode::Loop, 90},
                 {30, 4, 4.5f, WrapMode::Loop, 135}};
    for (const Case& c : cases) {
        AnimationClip clip = makeClip("Beat", c.wrap == WrapMode::Loop ? c.at : 100, c.wrap, {{c.at, "CueA", {}}});
        anim->stop();
        for (int i = 0; i < c.playAt; ++i) step(1.0 / c.rate);
        anim->clip = &clip;
        gCues.clear();
        anim->play();
        int frame = 0;
        while (gCues.empty() && frame < c.frame + 5) {
            step(1.0 / c.rate);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame) << c.at << " s at " << c.rate << " Hz";
    }
}

TEST_F(AnimationTest, CurvesInterpolateLinearlyAndActiveIsSteppedOnTheTargetsOwnFlag) {
    Node* arm = world.createNode("Arm", node);
    Node* hand = world.createNode("Hand", arm);
    AnimationClip clip = makeClip("Wave", 2, WrapMode::Once, {},
                                  {{"Arm", "localScale.y", {{0, 1}, {1, 3}}},
                                   {"Arm/Hand", "localEulerAngles.z", {{0, 0}, {2, 90}}},
                                   {"Arm/Hand", "active", {{0, 1}, {0.5f, 0}, {1.5f, 1}}}});
    anim->clip = &clip;
    anim->play();
    step(0.25);
    EXPECT_NEAR(arm->localScale().y, 1.5, 1e-5);
    EXPECT_TRUE(hand->activeSelf());
    step(0.5);  // 0.75: the active key at 0.5 holds until 1.5
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_NEAR(hand->localEulerAngles().z, 33.75, 1e-3);  // still driven while inactive
    step(1.0);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_NEAR(arm->localScale().y, 3, 1e-5);  // after the last key its value holds
}

// A fading overlay: colour curves drive the node's UI image, or its text
// when it has no image; a node with neither is left alone.
TEST_F(AnimationTest, ColourCurvesDriveTheNodesUiImageElseItsText) {
    Node* flash = world.createNode("Flash", node);
    UiImage* image = flash->addComponent<UiImage>();
    Node* caption = world.createNode("Caption", node);
    UiText* text = caption->addComponent<UiText>();
    world.createNode("Empty", node);
    AnimationClip clip = makeClip("Fade", 1, WrapMode::Once, {},
                                  {{"Flash", "color.a", {{0, 1}, {1, 0}}},
                                   {"Caption", "color.r", {{0, 0}, {1, 1}}},
                                   {"Empty", "color.g", {{0, 0}, {1, 1}}}});
    anim->clip = &clip;
    anim->play();
    step(0.25);
    EXPECT_NEAR(image->color.a, 0.75, 1e-5);
    EXPECT_EQ(image->color.r, 1.0f);  // the other channels keep their values
    EXPECT_NEAR(text->color.r, 0.25, 1e-5);
    step(1.0);
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AnimationTest, TimeAdvancesWithScaledTimeAndTheComponentsSpeed) {
    AnimationClip clip = makeClip("Slow", 100, WrapMode::Once);
    anim->clip = &clip;
    anim->play();
    world.setTimeScale(0.5);
    anim->speed = 2;
    step(1);
    EXPECT_NEAR(anim->time("Slow"), 1, 1e-6);
    world.setTimeScale(0.0001);
    anim->speed = 1;
    step(1);
    EXPECT_NEAR(anim->time("Slow"), 1.0001, 1e-6);
}

// A step of no time (a frame of zero time, or a speed of 0) is still a step:
// a clip just played takes its pose and fires its events at 0, once.
TEST_F(AnimationTest, AStepOfNoTimeAppliesThePoseAndTheEventsAtTheStart) {
    struct Case {
        const char* name;
        double frameTime;
        float speed;
    };
    // One clip for both cases: the animation keeps its play head on it.
    AnimationClip clip = makeClip("Hold", 1, WrapMode::Once, {{0, "CueA", {}}}, {{"", "localScale.y", {{0, 2}, {1, 4}}}});
    for (const Case& c : {Case{"a frame of zero time", 0, 1}, Case{"speed 0", 0.1, 0}}) {
        node->setLocalScale({1, 1, 1});
        anim->clip = &clip;
        anim->speed = c.speed;
        anim->play();
        gCues.clear();
        step(c.frameTime);
        EXPECT_EQ(gCues, std::vector<std::string>{"A"}) << c.name;
        EXPECT_FLOAT_EQ(node->localScale().y, 2) << c.name;
        step(c.frameTime);
        EXPECT_EQ(gCues.size(), 1u) << c.name << ": fired once";
        anim->stop();
    }
}

TEST_F(AnimationTest, PlaysAutomaticallyWhenEnabledAndStartsFreshWhenShownAgain) {
    AnimationClip clip = makeClip("Auto", 10, WrapMode::Once);
    AnimationClip other = makeClip("Other", 10, WrapMode::Once);
    Node* parent = world.createNode("Parent");
    Node* child = world.createNode("Child", parent);
    child->setActive(false);
    auto* a = child->addComponent<Animation>();
    a->clip = &clip;
    a->clips = {&other};
    EXPECT_FALSE(a->isPlaying());
    child->setActive(true);
    EXPECT_TRUE(a->isPlaying());
    step(1);

    // Inactive through its parent: the clip stops; shown again, it plays from 0.
    parent->setActive(false);
    EXPECT_FALSE(a->isPlaying());
    step(1);
    parent->setActive(true);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->time("Auto"), 0);

    // A clip played by name stops likewise, and does not come back on its own.
    a->play("Other");
    step(1);
    a->setEnabled(false);
    EXPECT_FALSE(a->isPlaying("Other"));
    EXPECT_EQ(a->time("Other"), 0);
    a->setEnabled(true);
    EXPECT_FALSE(a->isPlaying("Other"));
    EXPECT_TRUE(a->isPlaying("Auto"));
}

TEST_F(AnimationTest, AFailingCueIsOneErrorLineAndTheOtherReceiversAndEventsGoOn) {
    node->addComponent<AnimationCueEcho>();
    AnimationClip clip = makeClip("Cues", 1, WrapMode::Once,
                                  {{0.1f, "Fail", {}}, {0.2f, "CueA", {}}, {0.3f, "Nobody", {}}});
    anim->clip = &clip;
    anim->play();
    step(0.5);
    EXPECT_EQ(gCues, (std::vector<std::string>{"A", "echo A"}));  // every component with the operation
    std::vector<std::string> errs = errors();
    ASSERT_EQ(errs.size(), 2u);
    EXPECT_EQ(errs[0], "AnimationCueProbe.Fail on /Show: index 7");
    EXPECT_EQ(errs[1], "AnimationEvent 'Nobody' on /Show has no receiver");
}

TEST_F(AnimationTest, ACueThatStopsTheClipOrHidesItsNodeEndsTheWalkForThatFrame) {
    struct Case {
        const char* cue;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{"StopIt", {"stop"}}, Case{"HideIt", {"hide"}}}) {
        SCOPED_TRACE(c.cue);
        gCues.clear();
        node->setActive(true);
        AnimationClip clip = makeClip("Walk", 1, WrapMode::Once, {{0.1f, c.cue, {}}, {0.2f, "CueB", {}}});
        anim->clip = &clip;
        anim->play();
        step(0.5);
        EXPECT_EQ(gCues, c.expected);
        anim->stop();
        anim->clip = nullptr;
    }
}
