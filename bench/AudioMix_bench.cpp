// The mixer's cost per frame with every sound of the Morvena show playing at
// once: the music, the applause and Kolmit's three knocks as one-shots over
// the knock source, mixed for one frame at 30 and at 60 frames a second.
// The clips are the shipped Ogg Vorbis files, decoded before timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

std::string asset(const char* name) {
    const char* root = std::getenv("QUELVARO_SOURCE_DIR");
    return std::string(root ? root : QUELVARO_SOURCE_DIR) + "/assets/audio/" + name;
}

void MorvenaShowMix(benchmark::State& state) {
    const double frameSeconds = 1.0 / static_cast<double>(state.range(0));
    World world;
    AudioMixer& mixer = AudioMixer::install(world);
    AudioClip music{"music", 71, asset("morvena_music.ogg"), ""};
    AudioClip applause{"applause", 6, asset("morvena_applause.ogg"), ""};
    AudioClip knock{"knock", 0.25f, asset("kolmit_knock.ogg"), ""};
    auto source = [&](const char* name, const AudioClip* clip) {
        auto* s = world.createNode(name)->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        s->loop = true;  // every sound keeps playing however long the benchmark runs
        return s;
    };
    AudioSource* musicSource = source("Music", &music);
    AudioSource* applauseSource = source("Aplausos", &applause);
    AudioSource* knockSource = source("Kolmit", &knock);
    musicSource->play();
    applauseSource->play();
    knockSource->play();
    double now = 0;
    long long frames = 0;
    for (auto _ : state) {
        if (frames % 8 == 0)
            for (int i = 0; i < 3; ++i) knockSource->playOneShot(&knock);
        now += frameSeconds;
        mixer.mixTo(now);
        benchmark::DoNotOptimize(mixer.lastBlock().data());
        ++frames;
    }
    state.counters["samples/frame"] = static_cast<double>(mixer.framesMixed()) / static_cast<double>(frames);
}
BENCHMARK(MorvenaShowMix)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
