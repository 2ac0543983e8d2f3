// The AR tracking engine of one world (a world service): it runs its backend
// in the frame's tracking stage, moves label targets and delivers their status
// changes to registered handlers, then raises the per-camera-frame
// notification. It also announces when tracking starts, pauses and resumes,
// and gives access to the camera device.
//
//   auto* tracker = world.service<tracking::TrackingEngine>();
//   tracker->onStarted.subscribe(tracking::TrackingEngine::handler(this, &LightMatching::OnTrackingEngineStarted));
#pragma once

#include <memory>
#include <string_view>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "platform/tracking/CameraDevice.h"
#include "platform/tracking/TrackingBackend.h"
#include "platform/tracking/TrackingStatus.h"

namespace engine {
class World;
}

namespace tracking {

class LabelTarget;

class TrackingEngine {
public:
    TrackingEngine(engine::World& world, std::unique_ptr<TrackingBackend> backend);

    // Makes the engine the world's tracking service and hooks it into the frame.
    static TrackingEngine& install(engine::World& world, std::unique_ptr<TrackingBackend> backend);

    // Notifications. Paused carries true on pause, false on resume.
    engine::Event<> onStarted;
    engine::Event<bool> onPaused;
    engine::Event<> onTrackablesUpdated;  // once per camera frame

    // A handler bound to a component's operation that does nothing once the
    // component is destroyed, so subscribers that never unsubscribe are safe.
    // It keeps the (component, operation) identity for unsubscribe.
    template <class T, class... A>
    static typename engine::Event<A...>::Handler handler(T* component, void (T::*member)(A...)) {
        return engine::Event<A...>::bindWhileAlive(component, member);
    }

    CameraDevice& camera() { return backend_->camera(); }
    TrackingBackend& backend() { return *backend_; }
    engine::World& world() { return world_; }
    bool started() const { return started_; }
    bool paused() const { return paused_; }

    // Frame step 5.
    void update();

    // Report operations, called by the backend from its update.
    void reportStarted();
    void reportPaused(bool paused);
    void reportPose(LabelTarget& target, engine::Vec3 worldPosition, engine::Quat worldRotation);
    void reportStatus(LabelTarget& target, TrackingStatus status, StatusDetail detail);
    void reportStatus(LabelTarget& target, TrackingStatus status) { reportStatus(target, status, defaultDetail(status)); }
    // A camera frame arrived: onTrackablesUpdated is raised once the backend's update is over.
    void reportCameraFrame() { cameraFrame_ = true; }

    // The label target of that database name (active or not), or nullptr.
    LabelTarget* findTarget(std::string_view name) const;

private:
    engine::World& world_;
    std::unique_ptr<TrackingBackend> backend_;
    bool started_ = false;
    bool paused_ = false;
    bool cameraFrame_ = false;
};

}  // namespace tracking
