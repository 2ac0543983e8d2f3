// The desktop's loop driver: calls the step until the run is over, sleeping
// until each frame is due (a video file shown in a window plays at its own
// rate). Blocks the calling thread for the whole run.
#pragma once

#include "app/host/LoopDriver.h"

namespace app::host {

class DesktopLoop : public LoopDriver {
public:
    void run(FrameStep& step, std::function<void()> finished) override;
};

}  // namespace app::host
