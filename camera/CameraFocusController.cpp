/*
 * Subscribes to the tracking engine's start and pause events and answers them by asking the camera
 * for continuous auto-focus. start makes the subscriptions, so no request goes out through them
 * before it has run. Both handlers then run the same request inside guarded, and no state is kept
 * between events.
 */
#include "camera/CameraFocusController.h"

#include <stdexcept>

#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "platform/tracking/TrackingEngine.h"

namespace quelvaro {

void CameraFocusController::start() {
    auto* engine = world().service<tracking::TrackingEngine>();
    if (!engine) throw std::runtime_error("this world has no tracking engine");
    using tracking::TrackingEngine;
    engine->onStarted.subscribe(TrackingEngine::handler(this, &CameraFocusController::OnTrackingEngineStarted));
    engine->onPaused.subscribe(TrackingEngine::handler(this, &CameraFocusController::OnPaused));
}

void CameraFocusController::OnTrackingEngineStarted() {
    world().guarded(this, "OnTrackingEngineStarted", [&] { requestContinuousFocus(); });
}

void CameraFocusController::OnPaused(bool paused) {
    // The flag is true when a pause begins and false on resume, so only the resume asks again.
    if (paused) return;
    world().guarded(this, "OnPaused", [&] { requestContinuousFocus(); });
}

void CameraFocusController::requestContinuousFocus() {
    // Looked up at each request, so no engine pointer is held between events.
    auto* engine = world().service<tracking::TrackingEngine>();
    if (!engine) throw std::runtime_error("this world has no tracking engine");
    // A refused mode leaves the camera as it is; nothing to report.
    engine->camera().setFocusMode(tracking::FocusMode::ContinuousAuto);
}

void CameraFocusController::describe(engine::TypeBuilder<CameraFocusController>& t) {
    t.op("OnTrackingEngineStarted", &CameraFocusController::OnTrackingEngineStarted)
        .op("OnPaused", &CameraFocusController::OnPaused);
}

}  // namespace quelvaro
