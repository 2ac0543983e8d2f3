// Cost of drawing one 1280x720 frame of the main scene as the app shows it:
// a 1280x720 camera image behind, a show playing on a found label (the
// Morvena show with the performer Vospel on stage, or the Lunaro scene), and
// the panels on top. Each repetition is one frame, so the aggregates are
// per-frame median and 95th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/render/PngFile.h"

namespace {

using namespace engine;

Image cameraImage(int width, int height) {
    Image image = Image::create(width, height, PixelFormat::Rgb8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = static_cast<std::uint8_t>(90 + x * 80 / width);
            p[1] = static_cast<std::uint8_t>(70 + y * 60 / height);
            p[2] = static_cast<std::uint8_t>(((x / 40) ^ (y / 40)) & 1 ? 120 : 60);
        }
    return image;
}

struct MainScene {
    std::ostringstream log, errors;
    app::Runner runner;
    Image background = cameraImage(1280, 720);

    // `choice`: the clicks from the show selection on; `label`: the label found.
    MainScene(const std::string& choice, const std::string& label) : runner(options(), log, errors) {
        if (!runner.start()) throw std::runtime_error(errors.str());
        std::vector<app::ScriptError> problems;
        app::Script script = app::Script::parse(
            "wait 3.5\n"
            "click /UI/Home/English\n"
            "wait 1\n" +
                choice +
                "tracking started\n"
                "pose " + label + " 0 0 0.45 -20 0 0\n"
                "status " + label + " tracked\n"
                "screen 1280 720\n"
                "orientation landscape-left\n"
                "wait 12\n",
            problems);
        if (!problems.empty()) throw std::runtime_error("bench script does not parse");
        runner.execute(script);
    }
    static app::RunnerOptions options() {
        app::RunnerOptions o;
        o.frameRate = 30;
        return o;
    }
    FrameService& frames() { return *runner.world().service<FrameService>(); }
};

double percentile(const std::vector<double>& values, double p) {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(std::clamp(p * static_cast<double>(v.size() - 1), 0.0, double(v.size() - 1)))];
}

// One world at a time (the app runs one), kept for every repetition of a
// benchmark and replaced for the next show. QUELVARO_BENCH_FRAME=/tmp/frame
// writes the measured frame to /tmp/frame-<show>.png, to look at what is measured.
void drawFrames(benchmark::State& state, const std::string& show, const std::string& choice,
                const std::string& label) {
    static std::unique_ptr<MainScene> scene;
    static std::string current;
    if (current != show) {
        scene.reset();
        scene = std::make_unique<MainScene>(choice, label);
        current = show;
    }
    SceneRenderer& renderer = scene->frames().sceneRenderer();
    World& world = scene->runner.world();
    if (const char* out = std::getenv("QUELVARO_BENCH_FRAME")) {
        renderer.draw(world, &scene->background);
        PngFile::save(std::string(out) + "-" + show + ".png", renderer.frame().toImage());
    }
    renderer.draw(world, &scene->background);  // warm: textures, glyphs, programs
    for (auto _ : state) renderer.draw(world, &scene->background);
}

void BM_MainSceneFrame(benchmark::State& state) {
    drawFrames(state, "morvena", "click /UI/Seleccion/Morvena\nwait 1\nclick /UI/Morvena/Vospel\nwait 1\n",
               "/Labels/Morvena_Vospel");
}

void BM_LunaroSceneFrame(benchmark::State& state) {
    drawFrames(state, "lunaro", "click /UI/Seleccion/Lunaro\nwait 1\n", "/Labels/Lunaro_Tinto");
}

void perFrame(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(300)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); });
}
BENCHMARK(BM_MainSceneFrame)->Apply(perFrame);
BENCHMARK(BM_LunaroSceneFrame)->Apply(perFrame);

}  // namespace
