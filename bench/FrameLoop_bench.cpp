// Frames per second of World::frame() for a synthetic running scene:
// 1,000 nodes, 200 components with every-frame hooks, 100 routines waiting
// on timers and 20 legacy animations playing looped clips with curves and
// events. Goal: at least 100,000 frames a second on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

using namespace engine;

// Counts heap allocations, to show that a running frame makes none.
namespace {
std::atomic<long long> gAllocations{0};
}

// The replacements pair malloc with free; the compiler cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct BenchTicker : Component {
    int frames = 0;
    float spin = 0;
    void update() override { ++frames; }
    void lateUpdate() override { spin += 0.5f; }
};

struct BenchWaiter : Component {
    int wakes = 0;
    void start() override { startRoutine(wait(), "wait"); }
    Routine wait() {
        for (;;) {
            co_await seconds(0.5 + 0.01 * (wakes % 7));
            ++wakes;
        }
    }
};

struct BenchCue : Component {
    int cues = 0;
    void Beat() { ++cues; }
};

}  // namespace

void describeBenchCue(engine::TypeBuilder<BenchCue>& t) { t.op("Beat", &BenchCue::Beat); }

namespace {

struct Scene {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    AnimationClip clip;

    Scene() {
        world.types().add<BenchCue>("BenchCue", describeBenchCue);
        clip.name = "Sway";
        clip.length = 1;
        clip.wrapMode = WrapMode::Loop;
        clip.curves = {{"", "localPosition.y", {{0, 0}, {0.5f, 1}, {1, 0}}},
                       {"Child", "localEulerAngles.z", {{0, 0}, {1, 360}}}};
        clip.events = {{0.25f, "Beat", {}}, {0.75f, "Beat", {}}};

        // 50 roots of 20 nodes each: a root, 9 children, 10 grandchildren.
        std::vector<Node*> nodes;
        for (int r = 0; r < 50; ++r) {
            Node* root = world.createNode("Root" + std::to_string(r));
            nodes.push_back(root);
            for (int c = 0; c < 9; ++c) {
                Node* child = world.createNode(c == 0 ? "Child" : "N" + std::to_string(c), root);
                nodes.push_back(child);
                nodes.push_back(world.createNode("Leaf", child));
            }
            nodes.push_back(world.createNode("Extra", root));
        }
        for (int i = 0; i < 200; ++i) nodes[static_cast<std::size_t>(i * 5)]->addComponent<BenchTicker>();
        for (int i = 0; i < 100; ++i) nodes[static_cast<std::size_t>(i * 10 + 1)]->addComponent<BenchWaiter>();
        for (int i = 0; i < 20; ++i) {
            Node* root = world.roots()[static_cast<std::size_t>(i)];
            root->addComponent<BenchCue>();
            auto* anim = root->addComponent<Animation>();
            anim->clip = &clip;
            anim->play();
            anim->setTime("Sway", 0.05f * static_cast<float>(i));  // spread the events over the frames
        }
        for (int i = 0; i < 120; ++i) step();  // warm up: starts, routine slots, reused buffers
    }
    void step() {
        clock->advance(1.0 / 60.0);
        world.frame();
    }
};

void BM_FrameLoop(benchmark::State& state) {
    Scene scene;
    const long long before = gAllocations.load();
    for (auto _ : state) scene.step();
    const long long made = gAllocations.load() - before;
    state.counters["allocations_per_frame"] =
        static_cast<double>(made) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLoop);

}  // namespace
