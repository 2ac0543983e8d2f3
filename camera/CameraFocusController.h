// Keeps the camera in continuous auto-focus: asks for it when the tracking
// engine has started and whenever it resumes after a pause. Placed in the AR
// scene; the tracking engine calls its handlers.
#pragma once

#include "engine/Component.h"

namespace quelvaro {

class CameraFocusController : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CameraFocusController>& type);
    void start() override;

    void OnTrackingEngineStarted();
    void OnPaused(bool paused);

private:
    void requestContinuousFocus();
};

}  // namespace quelvaro
