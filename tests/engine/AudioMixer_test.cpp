// The mixer, sample by sample: a clip whose sample k holds the value
// (k + 1) / 32768 shows in the mix exactly which of its samples sounds when.
// Requests made after frame N take effect at sample round(T_N × 48000); the
// global time scale does not slow the sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundFile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kFrame = kMixRate / 30;  // samples a frame at 30 frames a second
constexpr int kRampFrames = 24000;     // half a second
constexpr float kStep = 1.0f / 32768;  // one step of a 16-bit sample

float ramp(long k) { return static_cast<float>(k + 1) * kStep; }

// A world with a mixer whose left channel is kept, one speaker, two clips.
struct MixRig {
    static inline int made = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("mixer_test_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    AudioMixer& mixer = AudioMixer::install(world);
    std::vector<float> left;  // every mixed sample of the left channel
    AudioClip rampClip{"ramp", 0.5f, write("ramp.wav", kRampFrames, [](long k) { return ramp(k); }), ""};
    // A one-shot of a constant an eighth high, a third of a clip long.
    AudioClip blip{"blip", 1.0f / 15, write("blip.wav", 2 * kFrame, [](long) { return 0.125f; }), ""};
    // Three quarters high: two of them together go past full scale.
    AudioClip loud{"loud", 1.0f / 15, write("loud.wav", 2 * kFrame, [](long) { return 0.75f; }), ""};
    Node* node = world.createNode("Speaker");
    AudioSource* source = node->addComponent<AudioSource>();

    MixRig() {
        mixer.addOutput([this](const float* s, std::size_t frames) {
            for (std::size_t i = 0; i < frames; ++i) left.push_back(s[i * 2]);
        });
        source->playOnAwake = false;
        source->clip = &rampClip;
    }
    ~MixRig() { fs::remove_all(dir); }

    std::string write(const std::string& name, long frames, const std::function<float(long)>& value) {
        fs::create_directories(dir);
        std::vector<float> samples;
        for (long k = 0; k < frames; ++k) samples.insert(samples.end(), {value(k), value(k)});
        WavFileWriter out;
        const std::string path = (dir / name).string();
        EXPECT_EQ(out.open(path), "");
        out.write(samples.data(), static_cast<std::size_t>(frames));
        return path;
    }
    void frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) {
            clock->advance(dt);
            world.frame();
        }
    }
    // Compares the whole mix with `expected(sample)`, naming the first miss.
    void expectMix(const std::function<float(long)>& expected, const std::string& what) {
        for (std::size_t g = 0; g < left.size(); ++g) {
            if (left[g] != expected(static_cast<long>(g))) {
                ADD_FAILURE() << what << ": sample " << g << " is " << left[g] * 32768 << "/32768, expected "
                              << expected(static_cast<long>(g)) * 32768 << "/32768";
                return;
            }
        }
    }
};

struct MixerTest : ::testing::Test, MixRig {};

TEST_F(MixerTest, PausedForHalfASecondOfUnscaledTimeTheClipResumesOnTheSampleItStopped) {
    world.setTimeScale(0.0001);  // the experience is paused: sound runs on unscaled time
    frames(3);
    source->play();    // sample 4800
    frames(3);
    source->pause();   // sample 9600: 4800 samples have sounded
    frames(15);        // half a second
    source->unPause(); // sample 33600
    frames(20);
    ASSERT_EQ(left.size(), 41u * kFrame);
    expectMix(
        [](long g) {
            if (g >= 4800 && g < 9600) return ramp(g - 4800);
            if (g >= 33600 && g < 33600 + kRampFrames - 4800) return ramp(4800 + g - 33600);
            return 0.0f;
        },
        "pause");
}

TEST_F(MixerTest, LoopOneShotStopAndVolumeLandOnTheirSamples) {
    struct Case {
        const char* name;
        std::function<void(MixRig&)> run;
        std::function<float(long)> expected;
    };
    const Case cases[] = {
        {"a looping clip starts over at once",
         [](MixRig& t) {
             t.source->loop = true;
             t.source->play();
             t.frames(40);
         },
         [](long g) { return ramp(g % kRampFrames); }},
        {"a one-shot sounds over the playing clip without replacing it",
         [](MixRig& t) {
             t.source->play();
             t.frames(3);
             t.source->playOneShot(&t.blip);
             t.frames(5);
         },
         [](long g) { return ramp(g) + (g >= 3 * kFrame && g < 5 * kFrame ? 0.125f : 0.0f); }},
        {"stop silences the clip and its one-shots",
         [](MixRig& t) {
             t.source->play();
             t.frames(1);
             t.source->playOneShot(&t.blip);
             t.frames(1);
             t.source->stop();
             t.frames(3);
         },
         [](long g) { return g < 2 * kFrame ? ramp(g) + (g >= kFrame ? 0.125f : 0.0f) : 0.0f; }},
        {"volume scales from the frame it is set",
         [](MixRig& t) {
             t.source->volume = 0.5f;
             t.source->play();
             t.frames(2);
             t.source->volume = 0.25f;
             t.frames(3);
         },
         [](long g) { return ramp(g) * (g < 2 * kFrame ? 0.5f : 0.25f); }},
        {"a request made inside a frame sounds from that frame's time, not before",
         [](MixRig& t) {
             t.world.addStage(FrameStage::Animation, [&t] {
                 if (t.world.time().frameCount == 3) t.source->play();
             });
             t.frames(5);
         },
         [](long g) { return g < 3 * kFrame ? 0.0f : ramp(g - 3 * kFrame); }},
        {"play again restarts from the first sample; deactivating the node silences it",
         [](MixRig& t) {
             t.source->play();
             t.frames(2);
             t.source->play();
             t.frames(2);
             t.node->setActive(false);
             t.frames(2);
         },
         [](long g) { return g < 2 * kFrame ? ramp(g) : g < 4 * kFrame ? ramp(g - 2 * kFrame) : 0.0f; }},
        // At 29.97 frames a second a frame's end falls between samples: 3
        // frames end at 4804.8 samples, so the clip starts on sample 4805.
        {"a request lands on the nearest sample of its time",
         [](MixRig& t) {
             t.frames(3, 1001.0 / 30000);
             t.source->play();
             t.frames(2, 1001.0 / 30000);
         },
         [](long g) { return g < 4805 ? 0.0f : ramp(g - 4805); }},
        {"two loud sounds together are held at full scale",
         [](MixRig& t) {
             t.source->clip = &t.loud;
             t.source->play();
             t.source->playOneShot(&t.loud);
             t.frames(3);
         },
         [](long g) { return g < 2 * kFrame ? 1.0f : 0.0f; }},
    };
    for (const Case& c : cases) {
        MixRig t;
        c.run(t);
        EXPECT_FALSE(t.left.empty()) << c.name;
        t.expectMix(c.expected, c.name);
    }
}

TEST_F(MixerTest, AFileThatBreaksWhilePlayingIsOneErrorLineAndSilence) {
    auto log = std::make_shared<MemorySink>();
    world.log().addSink(log);
    // Vorbis pages whose middle is overwritten: the header and the length
    // still read, the sound does not.
    const char* root = std::getenv("QUELVARO_SOURCE_DIR");
    const fs::path project = root ? root : ".";
    const fs::path broken = dir / "broken.ogg";
    fs::copy_file(project / "assets/audio/morvena_applause.ogg", broken);
    {
        std::fstream f(broken, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(broken) / 3));
        const std::string garbage(20000, '\x5a');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    AudioClip clip{"applause", 6, broken.string(), ""};
    source->clip = &clip;
    source->play();
    source->playOneShot(&clip);  // decoded once: one error line
    frames(200);
    const std::vector<std::string> lines = log->texts();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(broken.string()), std::string::npos) << lines[0];
    EXPECT_EQ(left.size(), 200u * kFrame);  // no frame was lost
}

}  // namespace
