// The page's loop driver: the run's step from the page's animation-frame
// callback (emscripten_set_main_loop); run() returns at once and the page
// calls on until the step says the run is over, then `finished`.
#pragma once

#include "app/host/LoopDriver.h"

namespace app::web {

class PageLoop : public host::LoopDriver {
public:
    void run(host::FrameStep& step, std::function<void()> finished) override;
};

}  // namespace app::web
