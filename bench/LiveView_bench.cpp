// The live app's additions to each frame: the readable view reading a log
// line (six a frame from the light estimate alone, all left out), a notice
// laid over the 1280x720 canvas ("Saved" after a photo) and, while a
// finger is held, the UI dispatch's look for the button under it.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <string>

#include "app/live/NoticeOverlay.h"
#include "app/live/UserView.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace {

void BM_ReadableViewLeavesOutALightEstimateLine(benchmark::State& state) {
    long printed = 0;
    app::live::UserView view([&](const std::string&) { ++printed; }, false);
    engine::LogEntry entry;
    entry.text = "Total luminance ========================0.7719821247361791";
    for (auto _ : state) view.write(entry);
    benchmark::DoNotOptimize(printed);
}
BENCHMARK(BM_ReadableViewLeavesOutALightEstimateLine);

void BM_SavedNoticeOverTheCanvas(benchmark::State& state) {
    cv::Mat canvas(720, 1280, CV_8UC3, cv::Scalar(40, 60, 80));
    app::live::NoticeOverlay notices;
    const cv::Rect screen(0, 0, 1280, 720);
    for (auto _ : state) notices.draw(canvas, screen, "Saved", app::live::NoticePlace::Bottom);
    benchmark::DoNotOptimize(canvas.data);
}
BENCHMARK(BM_SavedNoticeOverTheCanvas);

// A panel of 40 buttons with their texts; with the argument 1 the finger is
// held on one of them (the dispatch looks for the button under it each frame).
void BM_FrameOfAPanelOfButtons(benchmark::State& state) {
    engine::World world;
    world.screen().width = 1080;
    world.screen().height = 1920;
    engine::Node* canvas = world.createNode("Ui");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::UiRect>();
    for (int i = 0; i < 40; ++i) {
        engine::Node* n = world.createNode("B" + std::to_string(i), canvas);
        auto* rect = n->addComponent<engine::UiRect>();
        rect->anchorMin = {0.1f, 0.02f * i};
        rect->anchorMax = {0.9f, 0.02f * i + 0.018f};
        n->addComponent<engine::UiImage>();
        n->addComponent<engine::UiButton>();
        world.createNode("Text", n)->addComponent<engine::UiRect>();
    }
    if (state.range(0) == 1) world.input().queuePointerDown({540, 0.02f * 20 * 1920 + 10});
    world.frame();
    for (auto _ : state) world.frame();
}
BENCHMARK(BM_FrameOfAPanelOfButtons)->Arg(0)->Arg(1);

}  // namespace
