// The scripted tracking backend: tests and the runner's `status`, `pose`,
// `tracking` and `camera` commands queue what the tracker "sees"; the queue is
// applied at the next tracking stage (lifecycle first, then poses, then
// statuses, each in queue order). Statuses and poses apply whatever the
// lifecycle; a pause or resume only changes a started engine, and a second
// start changes nothing. While tracking runs (started and not paused) every
// frame is a camera frame.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/ScriptedCamera.h"
#include "platform/tracking/TrackingBackend.h"

namespace tracking {

class ScriptedTracking : public TrackingBackend {
public:
    enum class Lifecycle { Started, Paused, Resumed };

    void queueLifecycle(Lifecycle event) { lifecycle_.push_back(event); }
    void queueStatus(LabelTarget& target, TrackingStatus status) { queueStatus(target, status, defaultDetail(status)); }
    void queueStatus(LabelTarget& target, TrackingStatus status, StatusDetail detail);
    void queuePose(LabelTarget& target, engine::Vec3 worldPosition, engine::Quat worldRotation);

    void update(TrackingEngine& engine) override;
    CameraDevice& camera() override { return camera_; }
    ScriptedCamera& scriptedCamera() { return camera_; }

private:
    struct StatusEntry {
        engine::Ref<LabelTarget> target;
        TrackingStatus status;
        StatusDetail detail;
    };
    struct PoseEntry {
        engine::Ref<LabelTarget> target;
        engine::Vec3 position;
        engine::Quat rotation;
    };

    ScriptedCamera camera_;
    std::vector<Lifecycle> lifecycle_, lifecyclePass_;
    std::vector<StatusEntry> statuses_, statusPass_;
    std::vector<PoseEntry> poses_, posePass_;
};

}  // namespace tracking
