// Cost of drawing one 1280x720 frame of the main scene as the app shows it:
// a 1280x720 camera image behind, the Morvena show playing on a found label
// (the performer Vospel on stage), and the panels on top. Each repetition is
// one frame, so the aggregates are per-frame median and 95th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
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

    MainScene() : runner(options(), log, errors) {
        if (!runner.start()) throw std::runtime_error(errors.str());
        std::vector<app::ScriptError> problems;
        app::Script script = app::Script::parse(
            "wait 3.5\n"
            "click /UI/Home/English\n"
            "wait 1\n"
            "click /UI/Seleccion/Morvena\n"
            "wait 1\n"
            "click /UI/Morvena/Vospel\n"
            "wait 1\n"
            "tracking started\n"
            "pose /Labels/Morvena_Vospel 0 0 0.45 -20 0 0\n"
            "status /Labels/Morvena_Vospel tracked\n"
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

void BM_MainSceneFrame(benchmark::State& state) {
    static MainScene scene;  // one world for every repetition
    SceneRenderer& renderer = scene.frames().sceneRenderer();
    if (const char* out = std::getenv("QUELVARO_BENCH_FRAME")) {  // to look at what is measured
        renderer.draw(scene.runner.world(), &scene.background);
        PngFile::save(out, renderer.frame().toImage());
    }
    renderer.draw(scene.runner.world(), &scene.background);  // warm: textures, glyphs, programs
    for (auto _ : state) renderer.draw(scene.runner.world(), &scene.background);
}
BENCHMARK(BM_MainSceneFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p95", [](const std::vector<double>& v) { return percentile(v, 0.95); });

}  // namespace
