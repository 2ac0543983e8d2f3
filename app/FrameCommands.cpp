// The runner's frame output and its `screenshot FILE` command.
#include "app/FrameCommands.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/ScriptCommands.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/render/PngFile.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Throws because it serves a command's run; startFrameOutput asks for the service itself, since it
// reports by returning text.
engine::FrameService& frameService(engine::World& world) {
    auto* frames = world.service<engine::FrameService>();
    if (!frames) throw std::runtime_error("this world has no frame service");
    return *frames;
}

}  // namespace

void addFrameCommands(ScriptCommandTable& table) {
    table.add({
        "screenshot", "screenshot FILE", 1, 1,
        [](const std::vector<std::string>& a) -> std::string {
            return a[0].empty() ? "screenshot needs a file name" : "";
        },
        [](RunContext& ctx, const std::vector<std::string>& a) {
            engine::FrameService& frames = frameService(ctx.world());
            // The world as the last frame left it.
            frames.drawNow();
            const fs::path file(a[0]);
            // The folder error is not looked at: if the folder is missing, saving the file fails
            // and that message is thrown.
            std::error_code ec;
            if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
            std::string error = engine::PngFile::save(file.string(), frames.frame().toImage());
            if (!error.empty()) throw std::runtime_error(error);
        },
    });
}

std::string startFrameOutput(engine::World& world, const std::string& dir, int every) {
    // Tested before the folder is made, so a bad value leaves nothing on disk.
    if (every < 1) return "--frames-every must be 1 or more, got " + std::to_string(every);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) return "cannot make the frame folder " + dir + ": " + ec.message();
    auto* frames = world.service<engine::FrameService>();
    if (!frames) return "this world has no frame service";
    // The listener keeps this plain pointer, so it must not be called after the world is gone.
    engine::World* w = &world;
    // The lambda captures its own copy, which is why it is mutable.
    engine::Image image;  // reused by every frame written
    frames->addFrameListener(
        [w, dir, image](const engine::FrameBuffer& frame, std::int64_t number) mutable {
            char name[32];
            // Frame 42 becomes frame-000042.png, so names sort in frame order up to 999999. Larger
            // numbers just get longer, and the 32 bytes hold any 64-bit value.
            std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(number));
            frame.copyTo(image);
            std::string error = engine::PngFile::save((fs::path(dir) / name).string(), image);
            // A failed write is logged and the run goes on.
            if (!error.empty()) w->log().error("frame output: " + error);
        },
        every);
    return "";
}

}  // namespace app
