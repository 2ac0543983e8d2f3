// Scene handlers: pausing and resuming the scene, flashes on goals,
// celebration lights, the subscriptions that grow with each enabling.
#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "show/SceneHandler.h"
#include "show/SceneHandlerMorvena.h"
#include "tests/show/ShowWorld.h"

using namespace engine;
using quelvaro::QuelvaroEvents;
using quelvaro::SceneHandler;
using quelvaro::SceneHandlerMorvena;

namespace {

// A scene with one animated player and three flash nodes under the content node, and a
// SceneHandler built with deferred() so that its fields are set before wake() runs the creation
// hooks. Tests then drive the handler directly, through the static QuelvaroEvents hub, or through
// queued keys, and read the result from node flags, animator speeds and the memory log.
struct SceneHandlerTest : ShowWorld {
    Node* label = node("Label");
    Node* root = node("SceneRoot");
    Node* content = node("Content", root);
    Animator* player = node("Player", content)->addComponent<Animator>();
    std::vector<ParticleSystem*> flashes;
    SceneHandler* handler = nullptr;

    SceneHandlerTest() {
        player->clips = {clip("Run", 10)};
        // Must be set before wake(): the speed found then is the one OnTrackingFound restores
        // later. A value other than 1 shows that it was recorded and not assumed.
        player->speed = 1.5f;
        // The flash nodes start switched off, so flashesOn() counts from 0.
        for (int i = 0; i < 3; ++i) flashes.push_back(node("Flash" + std::to_string(i), content, false)->addComponent<ParticleSystem>());
        handler = deferred<SceneHandler>(label);
        handler->sceneGeneral = root;
        for (ParticleSystem* f : flashes) handler->sceneFlashes.push_back(f);
        wake(handler);
    }
    // Adds each flag as 0 or 1. It reads the node's own flag, so a flash under a hidden parent
    // would still count.
    int flashesOn() const {
        int n = 0;
        for (ParticleSystem* f : flashes) n += f->node().activeSelf();
        return n;
    }
};

}  // namespace

TEST_F(SceneHandlerTest, LostStandsTheSceneStillAndFoundRestoresTheSpeedsOfInit) {
    // The fixture sets only sceneGeneral; waking the handler derives the content node from it.
    EXPECT_EQ(handler->sceneParentComponent.get(), content);
    handler->OnTrackingLost();
    EXPECT_EQ(player->speed, 0.0f);
    EXPECT_TRUE(content->activeSelf()) << "the scene stands still rather than disappearing";
    // Written while the scene stands still, so that the 1.5 below can only come from the speed
    // recorded at creation, not from the last one seen.
    player->speed = 7;
    handler->OnTrackingFound();
    EXPECT_EQ(player->speed, 1.5f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"SceneHandler tracking lost.", "SceneHandler tracking found."}));
}

TEST_F(SceneHandlerTest, GoalFlashesRandomNodesEveryQuarterSecondUntilLost) {
    handler->OnTrackingFound();
    QuelvaroEvents::CallOnGoal();
    // The first flash lights inside the call itself, before any frame has run.
    EXPECT_EQ(flashesOn(), 1);
    // Forty frames of 0.05 s give about eight quarter-second turns. The picks are random and may
    // repeat, so the check is a lower bound of two of the three nodes.
    run(2.0, 0.05);
    EXPECT_GE(flashesOn(), 2);
    handler->OnTrackingLost();
    EXPECT_EQ(flashesOn(), 0);
    run(1.0, 0.05);
    EXPECT_EQ(flashesOn(), 0) << "the routine ended at its next step";
}

TEST_F(SceneHandlerTest, GoalWhileNotTrackingOrWithoutFlashesStartsNothing) {
    // No OnTrackingFound has been called yet, and the handler starts out not tracking, so this
    // goal has no effect.
    QuelvaroEvents::CallOnGoal();
    run(1.0);
    EXPECT_EQ(flashesOn(), 0);
    // With tracking on for the second goal, the empty list is the only thing left that can prevent
    // the flashes.
    handler->sceneFlashes.clear();
    handler->OnTrackingFound();
    QuelvaroEvents::CallOnGoal();
    run(1.0);
    EXPECT_EQ(flashesOn(), 0);
}

TEST_F(SceneHandlerTest, EveryEnablingAddsOneMoreSubscription) {
    // The fixture's wake() has already enabled the handler once, and ShowWorld resets the hub for
    // each test, so the count starts at exactly one.
    EXPECT_EQ(QuelvaroEvents::OnGoal.size(), 1u);
    handler->setEnabled(false);
    EXPECT_EQ(QuelvaroEvents::OnGoal.size(), 1u) << "disabling keeps it";
    handler->setEnabled(true);
    EXPECT_EQ(QuelvaroEvents::OnGoal.size(), 2u);
    EXPECT_EQ(QuelvaroEvents::OnBeginCelebration.size(), 2u);
    // destroy() is completed by flushDestroyed(). Two subscriptions less one leave one in the
    // static hub, which ShowWorld's Reset keeps out of the next test.
    world.destroy(handler);
    world.flushDestroyed();
    EXPECT_EQ(QuelvaroEvents::OnGoal.size(), 1u) << "destruction removes one";
}

TEST_F(SceneHandlerTest, CelebrationSwitchesTheActionLightsOffAndTheCelebrationOn) {
    Node* action = node("ActionLights", content);
    Node* c1 = node("Celebration1", content, false);
    Node* c2 = node("Celebration2", content, false);
    handler->celebrationLights = {c1, c2};
    QuelvaroEvents::CallBeginCelebration();
    EXPECT_TRUE(c1->activeSelf() && c2->activeSelf());
    EXPECT_TRUE(action->activeSelf()) << "no action lights set: only the celebration";
    handler->soccerActionLightsParent = action;
    QuelvaroEvents::CallBeginCelebration();
    EXPECT_FALSE(action->activeSelf());
    // count() matches whole log texts, so this means one line for each of the two calls, with or
    // without action lights.
    EXPECT_EQ(count("OnBeginCelebration"), 2);
}

TEST_F(SceneHandlerTest, KeysQAndWInOneFrameEndNotTracking) {
    run(0.1);
    world.input().queueKeyDown("q");
    world.input().queueKeyDown("w");
    // Both keys are handled in this single frame. The log order, found and then lost, explains why
    // the handler ends up not tracking.
    frames(1);
    EXPECT_FALSE(handler->isTracking);
    EXPECT_EQ(texts(), (std::vector<std::string>{"SceneHandler tracking found.", "SceneHandler tracking lost."}));
}

TEST_F(SceneHandlerTest, SeedsTheRandomGeneratorFromTheClock) {
    Random expected;
    // The virtual clock moves only when a test advances it, so the handler reads these same ticks
    // when it is enabled again below.
    auto ticks = static_cast<std::uint64_t>(world.localNow().ticks());
    // Only the low 32 bits of the ticks become the seed, reread as a signed number: 0x180000000
    // becomes 0x80000000, which is -2147483648.
    expected.seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks)));
    handler->setEnabled(false);
    // Enabling seeds the generator again. The states match only if nothing draws a number between
    // this seeding and the comparison.
    handler->setEnabled(true);
    EXPECT_EQ(world.random().state(), expected.state());
}

TEST(SceneHandlerMorvenaTest, LostStopsAndRewindsTheTimelineFoundPlaysItFromTheStart) {
    // A local world, since the shared fixture wakes a plain SceneHandler. TestBody is pure virtual
    // in the test base class, so it needs a body before an object can be made.
    struct Fixture : ShowWorld {
        void TestBody() override {}
    } w;
    Node* root = w.node("Root");
    Node* content = w.node("Content", root);
    Node* timelineNode = w.node("Timeline", content);
    auto* timeline = timelineNode->addComponent<Animation>();
    timeline->clip = w.clip("Show", 30);
    auto* other = w.node("Other", content)->addComponent<Animation>();
    auto* handler = w.deferred<SceneHandlerMorvena>(w.node("Label"));
    handler->sceneGeneral = root;
    handler->sceneParentComponent = content;
    // Has to be set before wake(), which gathers the scene's animations and leaves out the one
    // named here.
    handler->timeLineAnimation = timeline;
    w.wake(handler);
    EXPECT_EQ(handler->sceneAnimations.size(), 1u) << "the timeline is left out";
    EXPECT_EQ(handler->sceneAnimations[0].get(), other);

    w.run(2.0);
    handler->OnTrackingLost();
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->time("Show"), 0.0f);
    handler->OnTrackingFound();
    EXPECT_TRUE(timeline->isPlaying());
    // No frame runs between the restart and this check, so a playing timeline still stands at
    // exactly 0.
    EXPECT_EQ(timeline->time("Show"), 0.0f);

    handler->OnTrackingLost();
    timelineNode->setActive(false);
    handler->OnTrackingFound();  // the timeline's node is off: untouched
    EXPECT_FALSE(timeline->isPlaying());
}
