// Audio sources: play restarts, pause and unPause, one-shots overlap, time
// runs unscaled, and every request shows in the world's audio record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioRecord.h"
#include "engine/AudioSource.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Members are built in declaration order, so the clock exists before the world that shares it, and
// the node before its source. Time moves only through step().
struct AudioSourceTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    AudioClip music{.name = "Music", .length = 10};
    AudioClip knock{.name = "Knock", .length = 0.5f};
    Node* node = world.createNode("Music");
    AudioSource* source = node->addComponent<AudioSource>();

    // The clip is set after the component has been added. The action list in the pause test begins
    // with that test's own play, so setting up the source records nothing.
    AudioSourceTest() { source->clip = &music; }
    // The clock moves first, so the frame that follows already sees the new time.
    void step(double dt) {
        clock->advance(dt);
        world.frame();
    }
    // Flattens the world's audio record to "action clip" texts in the order of the requests.
    // AudioRecord::of is given a non-const World, hence the cast.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (const AudioEvent& e : AudioRecord::of(const_cast<World&>(world)).events())
            out.push_back(e.action + " " + e.clip);
        return out;
    }
};

}  // namespace

TEST_F(AudioSourceTest, PlayRestartsAndTheClipEndsAtItsLengthUnlessItLoops) {
    source->play();
    step(3);
    EXPECT_NEAR(source->time(), 3, 1e-9);
    source->play();
    EXPECT_EQ(source->time(), 0);
    step(9.9);
    EXPECT_TRUE(source->isPlaying());
    // 9.9 + 0.2 = 10.1 s, just past the clip's 10 s.
    step(0.2);
    EXPECT_FALSE(source->isPlaying());
    source->loop = true;
    source->play();
    step(12);
    EXPECT_TRUE(source->isPlaying());
    // 12 s into a looping 10 s clip leaves 12 - 10 = 2 s.
    EXPECT_NEAR(source->time(), 2, 1e-6);
}

TEST_F(AudioSourceTest, PauseFreezesUnPauseResumesOnlyAPausedSourceAndTimeIsUnscaled) {
    world.setTimeScale(0.0001);  // a paused experience does not slow its audio
    source->play();
    step(2);
    EXPECT_NEAR(source->time(), 2, 1e-9);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    // These 5 s must not count: after unPause one more second gives 3, not 8.
    step(5);
    EXPECT_NEAR(source->time(), 2, 1e-9);
    source->unPause();
    step(1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 3, 1e-9);

    source->stop();
    source->unPause();  // not paused: nothing starts
    EXPECT_FALSE(source->isPlaying());
    // The last unPause started nothing and is still listed, because the record holds requests, not
    // their effects.
    EXPECT_EQ(actions(), (std::vector<std::string>{"play Music", "pause Music", "unPause Music", "stop Music",
                                                   "unPause Music"}));
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutReplacingTheClip) {
    source->play();
    step(1);
    source->playOneShot(&knock);
    source->playOneShot(&knock);
    EXPECT_EQ(source->clip, &music);
    EXPECT_NEAR(source->time(), 1, 1e-9);  // the clip goes on under the one-shots

    Node* quiet = world.createNode("Quiet");
    auto* throwSound = quiet->addComponent<AudioSource>();  // no clip of its own
    throwSound->playOneShot(&knock);
    EXPECT_TRUE(throwSound->isPlaying());
    // 0.6 s outlasts the 0.5 s knock, the only sound this source had.
    step(0.6);
    EXPECT_FALSE(throwSound->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDeactivationSilences) {
    node->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    node->setActive(true);  // playOnAwake
    EXPECT_TRUE(source->isPlaying());
    source->playOnAwake = false;
    node->setActive(false);
    node->setActive(true);
    EXPECT_FALSE(source->isPlaying());
}
