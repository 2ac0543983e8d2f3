/*
 * Sets up a Runner on the page's folders and passes its drawn frames to the canvas. start() checks
 * the optional script, fills the runner's options and starts it; frame() then advances it, and the
 * hook set as afterFrame leads to show().
 */
#include "app/host/web/PageRun.h"

#include <emscripten.h>

#include <filesystem>
#include <vector>

#include "engine/ClockSource.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"

namespace app::web {
namespace fs = std::filesystem;

// Both streams are kept by reference and must outlive this object.
PageRun::PageRun(PageOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

std::string PageRun::start() {
    if (!options_.script.empty()) {
        // With the default data root, demo.json becomes /quelvaro/scripts/demo.json.
        const std::string path = (fs::path(options_.dataRoot) / "scripts" / options_.script).string();
        if (!loadScriptFile(path, script_, err_)) return "the script " + options_.script + " cannot be run";
    }
    RunnerOptions runner;
    runner.sourceDir = options_.dataRoot;
    runner.scene = (fs::path(options_.dataRoot) / "scenes/startup.json").string();
    runner.frameRate = 30;
    runner.clock = engine::SystemClock().localNow();
    runner.dataDir = (fs::path(options_.storedRoot) / "data").string();
    runner.prepareWorld = [](engine::World& world) {
        if (auto* frames = world.service<engine::FrameService>()) frames->setContinuous(true);
        return true;
    };
    // The hook captures this, so the object must not be moved once started.
    runner.afterFrame = [this](engine::World& world) { show(world); };
    std::error_code ec;
    fs::create_directories(runner.dataDir, ec);
    runner_ = std::make_unique<Runner>(runner, out_, err_);
    if (!runner_->start()) return "the start-up scene cannot be loaded";
    return {};
}

// Does nothing until start() has made the runner.
void PageRun::frame() {
    if (runner_) runner_->frame();
}

// The drawn frame onto the page's canvas (web/quelvaro-page.js draws it).
void PageRun::show(engine::World& world) {
    const auto* frames = world.service<engine::FrameService>();
    if (!frames || !frames->hasFrame()) return;
    const engine::FrameBuffer& frame = frames->frame();
    // Only the pixels' address crosses to JavaScript, so the page must read them while the buffer
    // still holds this frame.
    EM_ASM({ Module.quelvaroShowFrame($0, $1, $2); }, frame.pixels().data(), frame.width(), frame.height());
}

}  // namespace app::web
