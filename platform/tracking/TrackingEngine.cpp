/*
 * Passes what the backend observed on to label targets and event subscribers. Each run of the
 * tracking stage calls update, and the backend calls the report operations back from there.
 * Lifecycle, pose and status reports take effect at once, while a camera frame is only flagged and
 * announced after the backend returns, when all of this update's reports are in place.
 */
#include "platform/tracking/TrackingEngine.h"

#include "engine/World.h"
#include "platform/tracking/LabelTarget.h"

namespace tracking {

TrackingEngine::TrackingEngine(engine::World& world, std::unique_ptr<TrackingBackend> backend)
    : world_(world), backend_(std::move(backend)) {}

TrackingEngine& TrackingEngine::install(engine::World& world, std::unique_ptr<TrackingBackend> backend) {
    auto engine = std::make_shared<TrackingEngine>(world, std::move(backend));
    TrackingEngine* raw = engine.get();
    world.setService<TrackingEngine>(engine);
    // An engine replaced by a later install stops updating.
    engine::World* w = &world;
    // The lambda shares ownership, so a replaced engine's address cannot be reused by its
    // successor and the comparison stays reliable.
    world.addStage(engine::FrameStage::Tracking, [w, engine] {
        if (w->service<TrackingEngine>() == engine.get()) engine->update();
    });
    return *raw;
}

void TrackingEngine::update() {
    cameraFrame_ = false;
    backend_->update(*this);
    if (cameraFrame_) {
        cameraFrame_ = false;
        onTrackablesUpdated.raise();
    }
}

void TrackingEngine::reportStarted() {
    started_ = true;
    // A start also ends a pause, without raising onPaused. Both flags are set before the event, so
    // subscribers read the new state.
    paused_ = false;
    onStarted.raise();
}

void TrackingEngine::reportPaused(bool paused) {
    paused_ = paused;
    onPaused.raise(paused);
}

void TrackingEngine::reportPose(LabelTarget& target, engine::Vec3 worldPosition, engine::Quat worldRotation) {
    if (!target.isDestroyed()) target.applyPose(worldPosition, worldRotation);
}

void TrackingEngine::reportStatus(LabelTarget& target, TrackingStatus status, StatusDetail detail) {
    if (!target.isDestroyed()) target.applyStatus(status, detail);
}

LabelTarget* TrackingEngine::findTarget(std::string_view name) const {
    // Of several targets with the same name, the first one listed wins.
    for (LabelTarget* t : world_.findObjectsOfType<LabelTarget>(true))
        if (t->name() == name) return t;
    return nullptr;
}

}  // namespace tracking
