/*
 * Hands the step and its end callback to Emscripten's main loop in a heap record that outlives
 * run().
 */
#include "app/host/web/PageLoop.h"

#include <emscripten.h>

#include <memory>

namespace app::web {
namespace {

struct Running {
    host::FrameStep* step;
    std::function<void()> finished;
};

void onAnimationFrame(void* data) {
    auto* running = static_cast<Running*>(data);
    if (running->step->step()) return;
    emscripten_cancel_main_loop();
    // Taking ownership here frees the record once finished() has returned.
    std::unique_ptr<Running> done(running);
    done->finished();
}

}  // namespace

void PageLoop::run(host::FrameStep& step, std::function<void()> finished) {
    auto* running = new Running{&step, std::move(finished)};
    // A rate of 0 selects the browser's animation frames; false lets run() return normally.
    emscripten_set_main_loop_arg(onAnimationFrame, running, 0, false);
}

}  // namespace app::web
