// One camera frame of the light estimate as the app runs it: LightMatching's
// OnTrackingFrameUpdated with its six log lines going through a JSON-lines
// sink into a null stream, beside estimateLight alone on the same 640 x 480
// RGB888 image. The difference is what the log lines cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

#include "camera/LightMatching.h"
#include "camera/LuminanceEstimate.h"
#include "engine/DebugLog.h"
#include "engine/Light.h"
#include "engine/World.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Accepts and drops every character: the sink's formatting is measured, not a file system.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::vector<std::uint8_t> randomImage() {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::mt19937 rng(7);
    for (auto& b : rgb) b = static_cast<std::uint8_t>(rng());
    return rgb;
}

struct LightMatchingFrame {
    NullBuffer nullBuffer;
    std::ostream nullStream{&nullBuffer};
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    quelvaro::LightMatching* matching = nullptr;

    LightMatchingFrame() {
        world.log().addSink(std::make_shared<engine::JsonLinesSink>(nullStream));
        auto backend = std::make_unique<tracking::ScriptedTracking>();
        backend->scriptedCamera().setImage(kWidth, kHeight, randomImage());
        backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Started);
        tracking::TrackingEngine::install(world, std::move(backend));
        engine::Node* node = world.createNode("ARLight");
        auto* light = node->addComponent<engine::Light>();
        matching = node->addComponent<quelvaro::LightMatching>();
        matching->m_LightToEffect = light;
        clock->advance(1.0 / 60);
        world.frame();  // first frame: set-up and the started notification
    }
};

void BM_OnTrackingFrameUpdated(benchmark::State& state) {
    LightMatchingFrame f;
    for (auto _ : state) {
        f.matching->OnTrackingFrameUpdated();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_OnTrackingFrameUpdated)->Unit(benchmark::kMicrosecond);

void BM_EstimateLightAlone(benchmark::State& state) {
    const std::vector<std::uint8_t> rgb = randomImage();
    for (auto _ : state) {
        auto e = quelvaro::estimateLight(rgb.data(), rgb.size());
        benchmark::DoNotOptimize(e);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight * 3);
}
BENCHMARK(BM_EstimateLightAlone)->Unit(benchmark::kMicrosecond);

// The six lines alone, as OnTrackingFrameUpdated writes them, for the cost per line.
void BM_SixLogLines(benchmark::State& state) {
    LightMatchingFrame f;
    // A 4 x 3 image: the estimate itself is negligible, the six lines remain.
    auto* engine = f.world.service<tracking::TrackingEngine>();
    static_cast<tracking::ScriptedCamera&>(engine->camera()).setUniformImage(4, 3, 128, 128, 128);
    for (auto _ : state) {
        f.matching->OnTrackingFrameUpdated();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SixLogLines)->Unit(benchmark::kMicrosecond);

}  // namespace
