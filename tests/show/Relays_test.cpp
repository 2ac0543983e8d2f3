// The animation-event relays: hub events, the Lunaro character switch and
// end, sounds, the knocking, the staggered start and the child-flag restore.
#include "engine/Animation.h"
#include "engine/AudioClip.h"
#include "engine/AudioRecord.h"
#include "engine/AudioSource.h"
#include "engine/MeshRenderer.h"
#include "show/AnimacionMorvena.h"
#include "show/AnimationEventSound.h"
#include "show/AnimationEvents.h"
#include "show/AnimationsEvents.h"
#include "show/OnEnableActivateChildren.h"
#include "show/ReferenciaKolmit.h"
#include "show/RndAnimationInit.h"
#include "tests/show/ShowWorld.h"

using namespace engine;
using namespace quelvaro;

namespace {

// Subscribes one counter to each of three hub events, so a test can tell which event a relay
// raised and how often.
struct RelaysTest : ShowWorld {
    int goals = 0, celebrations = 0, ends = 0;
    RelaysTest() {
        QuelvaroEvents::OnGoal.subscribe(NoParamsDelegate::make(&goals, "g", [this] { ++goals; }));
        QuelvaroEvents::OnBeginCelebration.subscribe(NoParamsDelegate::make(&celebrations, "c", [this] { ++celebrations; }));
        QuelvaroEvents::OnSceneAnimationEnds.subscribe(NoParamsDelegate::make(&ends, "e", [this] { ++ends; }));
    }
    // Returns the times of the recorded audio events that match both the source path and the
    // action, in the order they were recorded. An empty result means that nothing matched.
    std::vector<double> playTimes(const std::string& source, const std::string& action = "play") {
        std::vector<double> out;
        for (const AudioEvent& e : AudioRecord::of(world).events())
            if (e.source == source && e.action == action) out.push_back(e.time);
        return out;
    }
};

}  // namespace

TEST_F(RelaysTest, LaunchEventRaisesOnlyTheChosenHubEvent) {
    auto* relay = node("Relay")->addComponent<AnimationEvents>();
    struct Case {
        SceneEventName name;
        int goals, celebrations;
    };
    // The value 7 stands for a setting that matches neither tested event, and launching it must
    // raise neither of them.
    for (Case c : {Case{SceneEventName::Goal, 1, 0}, Case{SceneEventName::BeginCelebration, 0, 1},
                   Case{static_cast<SceneEventName>(7), 0, 0}}) {
        // The counters belong to the fixture and would otherwise carry over from the previous
        // case.
        goals = celebrations = 0;
        relay->eventToLaunch = c.name;
        relay->LaunchEvent();
        EXPECT_EQ(goals, c.goals);
        EXPECT_EQ(celebrations, c.celebrations);
    }
}

// The component is created with deferred and woken only after both characters are assigned,
// because waking is when it hides the celebration character.
TEST_F(RelaysTest, CelebrationSwitchWorksOnRenderersIncludingInactiveOnes) {
    Node* root = node("Lunaro");
    Node* playing = node("Player", root);
    Node* celebrating = node("Celebration", root);
    auto* p = playing->addComponent<MeshRenderer>();
    auto* c = celebrating->addComponent<MeshRenderer>();
    auto* confetti = node("Confetti", celebrating, false)->addComponent<MeshRenderer>();
    // This renderer is disabled and sits on an inactive node, yet showing the celebration must
    // enable it. The switch therefore sets every renderer under the character outright and does
    // not bring back the state from the scene.
    confetti->setEnabled(false);  // off in the scene file
    auto* relay = deferred<AnimationsEvents>(root);
    relay->playingCharacter = playing;
    relay->celebrationCharacter = celebrating;
    wake(relay);
    EXPECT_TRUE(p->enabled());
    EXPECT_FALSE(c->enabled()) << "the celebration character starts hidden";

    relay->ShowCelebrationCharacter();
    EXPECT_FALSE(p->enabled());
    EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(confetti->enabled());
    EXPECT_TRUE(playing->activeSelf()) << "nodes keep running, only renderers switch";
    relay->HideCelebrationCharacter();
    EXPECT_TRUE(p->enabled());
    EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(confetti->enabled());

    relay->AcabarLunaro();
    EXPECT_EQ(ends, 1);
}

// The shared renderer would get opposite orders from the two characters. It must follow the
// playing one both ways, off while the celebration shows and on again afterwards.
TEST_F(RelaysTest, RendererUnderBothCharactersFollowsThePlayingOne) {
    Node* playing = node("Player");
    Node* celebrating = node("Celebration", playing);  // nested: its renderer is under both
    auto* shared = celebrating->addComponent<MeshRenderer>();
    auto* relay = deferred<AnimationsEvents>(node("Relay"));
    relay->playingCharacter = playing;
    relay->celebrationCharacter = celebrating;
    wake(relay);
    relay->ShowCelebrationCharacter();
    EXPECT_FALSE(shared->enabled());
    relay->HideCelebrationCharacter();
    EXPECT_TRUE(shared->enabled());
}

// Both character references stay unset here, and the two calls must pass without writing even an
// error line.
TEST_F(RelaysTest, WithoutCharactersTheSwitchDoesNothing) {
    auto* relay = node("Relay")->addComponent<AnimationsEvents>();
    relay->ShowCelebrationCharacter();
    relay->HideCelebrationCharacter();
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(RelaysTest, ThrowAndImpactOverlapAsOneShotsAndNoSourceSwitchesOff) {
    AudioClip whoosh{.name = "whoosh", .length = 1}, bang{.name = "bang", .length = 1};
    Node* thrower = node("Thrower");
    thrower->addComponent<AudioSource>()->playOnAwake = false;
    auto* sound = thrower->addComponent<AnimationEventSound>();
    sound->throwAudioClip = &whoosh;
    sound->impactAudioClip = &bang;
    sound->ThrowEvent();
    // The whoosh lasts 1 s, so the second throw at 0.2 s starts while the first still sounds.
    // Three entries in the record show that no one-shot was dropped in favour of another.
    run(0.2);
    sound->ThrowEvent();
    sound->ImpactEvent();
    std::vector<std::string> clips;
    for (const AudioEvent& e : AudioRecord::of(world).events())
        if (e.action == "playOneShot") clips.push_back(e.clip);
    EXPECT_EQ(clips, (std::vector<std::string>{"whoosh", "whoosh", "bang"}));
    EXPECT_TRUE(thrower->getComponent<AudioSource>()->isPlaying());

    auto* silent = node("Silent")->addComponent<AnimationEventSound>();
    // Without an AudioSource on its node the component disables itself, and a later throw cue does
    // nothing.
    EXPECT_FALSE(silent->enabled());
    silent->ThrowEvent();  // plays nothing, no error
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(RelaysTest, KnockKnockPlaysThreeTimesAtThreeTenthsOfASecond) {
    AudioClip knock{.name = "knock", .length = 0.5f};
    Node* door = node("Kolmit");
    auto* source = door->addComponent<AudioSource>();
    // Keeps the source from playing by itself on waking, which would add a fourth time to the
    // list.
    source->playOnAwake = false;
    source->clip = &knock;
    auto* kolmit = door->addComponent<ReferenciaKolmit>();
    kolmit->KnockKnock();
    // Steps of 0.05 s put frames exactly on 0.3 and 0.6. Running on to 1.0 s leaves room for a
    // further knock at 0.9, so the count of three also shows that the knocking stops.
    run(1.0, 0.05);
    std::vector<double> t = playTimes("/Kolmit");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], 0.0, 1e-9);
    EXPECT_NEAR(t[1], 0.3, 1e-6);
    EXPECT_NEAR(t[2], 0.6, 1e-6);
}

TEST_F(RelaysTest, StaggeredStartRestartsEachActiveAnimationAfterTheNextStarts) {
    // The group stays inactive while it is filled, so RndAnimationInit first wakes with all its
    // children in place and can collect their animations.
    Node* group = node("Group", nullptr, false);
    std::vector<Animation*> anims;
    for (const char* name : {"A", "B", "C"}) {
        Animation* a = node(name, group)->addComponent<Animation>();
        a->clip = clip(std::string("Idle") + name, 5);
        anims.push_back(a);
    }
    Node* off = node("Off", group, false);
    Animation* skipped = off->addComponent<Animation>();
    skipped->clip = clip("IdleOff", 5);
    skipped->playAutomatically = false;
    auto* rnd = group->addComponent<RndAnimationInit>();
    group->setActive(true);
    ASSERT_EQ(rnd->chrAnimations.size(), 3u) << "the animation on an inactive node is left out";

    // Each animation is stopped (its time drops to 0) and two frames later
    // plays for good; the last drop of each marks its final start.
    std::vector<double> restarts(3, -1);
    std::vector<float> last(3, 0);
    // 200 frames of 0.02 s make 4 s, less than the 5 s clips. A clip cannot wrap round in that
    // time, so a drop in its time can only mean a stop or restart.
    for (int f = 0; f < 200; ++f) {
        frames(1, 0.02);
        for (std::size_t i = 0; i < 3; ++i) {
            float t = anims[i]->time(anims[i]->clip->name);
            // A later drop overwrites an earlier one, so each entry ends up holding the last drop.
            if (t < last[i]) restarts[i] = world.time().time;
            last[i] = t;
        }
    }
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_GT(restarts[i], 0) << "animation " << i << " was restarted";
        double gap = restarts[i] - restarts[i - 1];
        EXPECT_GE(gap, 0.1 - 1e-6);
        EXPECT_LE(gap, 1.0 + 0.1);  // plus two frames
    }
    for (Animation* a : anims) EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(skipped->isPlaying());

    // Shown again, the clips start afresh but keep the spacing of the first
    // showing: the group does not move in unison, and nothing is restarted.
    auto phase = [&](std::size_t i) { return anims[i]->time(anims[i]->clip->name); };
    // Taken just before hiding, because only the differences between clips have to survive, not
    // the times themselves. With times of 3.2, 2.7 and 2.1, for example, the gaps to keep are 0.5
    // and 0.6.
    const std::vector<float> before{phase(0), phase(1), phase(2)};
    group->setActive(false);
    group->setActive(true);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(anims[i]->isPlaying()) << i;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NEAR(phase(i - 1) - phase(i), before[i - 1] - before[i], 1e-4) << i;
        // The difference is positive as well as large enough, so each animation is still ahead of
        // the next one in the list.
        EXPECT_GE(phase(i - 1) - phase(i), 0.1f - 1e-4f) << i;
    }
    // One more second of frames, in which each clip's time must grow on every frame. A delayed
    // restart left over from the second showing would make it fall.
    for (int f = 0; f < 50; ++f) {
        std::vector<float> prev{phase(0), phase(1), phase(2)};
        frames(1, 0.02);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_GT(phase(i), prev[i]) << "animation " << i << " restarted";
    }
}

TEST_F(RelaysTest, ChildFlagsComeBackWhenDisabled) {
    Node* parent = node("Parent");
    Node* wasOn = node("WasOn", parent);
    Node* wasOff = node("WasOff", parent, false);
    // The parent is already active, so the component is enabled at once and records WasOn as on
    // and WasOff as off. Both flags are then flipped by hand, and disabling the component alone
    // puts them back while the parent stays active.
    auto* keeper = parent->addComponent<OnEnableActivateChildren>();
    wasOn->setActive(false);
    wasOff->setActive(true);
    Node* late = node("Late", parent);  // added after the enabling: keeps its flag
    late->setActive(false);
    keeper->setEnabled(false);
    EXPECT_TRUE(wasOn->activeSelf());
    EXPECT_FALSE(wasOff->activeSelf());
    EXPECT_FALSE(late->activeSelf());
}

TEST_F(RelaysTest, IntroKeysInOneFrameLogInOrderAndEndWithTheFlagSet) {
    auto* dev = node("Intro")->addComponent<AnimacionMorvena>();  // no buttons: keys only
    run(0.1);
    // Both keys are queued before a single frame, so that frame has to handle the start and the
    // end together, in that order. The end comes last, which is why the flag is set afterwards.
    world.input().queueKeyDown("a");
    world.input().queueKeyDown("s");
    frames(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"AnimarMorvena", "Empezar Morvena: Intro", "ACABAR Morvena: Intro"}));
    EXPECT_TRUE(dev->getAcabado2());
}
