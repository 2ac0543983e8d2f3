/*
 * Collects scripted observations and replays them to the tracking engine, one batch per update.
 * Queue calls append to one set of vectors, which update swaps with a second set, reports and
 * clears. An entry whose target no longer exists at delivery is dropped.
 */
#include "platform/tracking/ScriptedTracking.h"

#include "platform/tracking/TrackingEngine.h"

namespace tracking {

void ScriptedTracking::queueStatus(LabelTarget& target, TrackingStatus status, StatusDetail detail) {
    statuses_.push_back({&target, status, detail});
}

void ScriptedTracking::queuePose(LabelTarget& target, engine::Vec3 worldPosition, engine::Quat worldRotation) {
    poses_.push_back({&target, worldPosition, worldRotation});
}

void ScriptedTracking::update(TrackingEngine& engine) {
    // Handlers may queue more while this frame's queue is applied; that waits
    // for the next frame. The swaps reuse both buffers.
    lifecyclePass_.swap(lifecycle_);
    posePass_.swap(poses_);
    statusPass_.swap(statuses_);
    // Each event is judged by the state the earlier ones left: Started then Paused in one batch
    // both take effect, while Paused before the first Started is dropped.
    for (Lifecycle e : lifecyclePass_) {
        switch (e) {
            case Lifecycle::Started:
                if (!engine.started()) engine.reportStarted();
                break;
            case Lifecycle::Paused:
                if (engine.started() && !engine.paused()) engine.reportPaused(true);
                break;
            case Lifecycle::Resumed:
                if (engine.started() && engine.paused()) engine.reportPaused(false);
                break;
        }
    }
    // Poses go first so that a status handler finds the target already moved.
    for (PoseEntry& p : posePass_)
        if (LabelTarget* t = p.target.get()) engine.reportPose(*t, p.position, p.rotation);
    for (StatusEntry& s : statusPass_)
        if (LabelTarget* t = s.target.get()) engine.reportStatus(*t, s.status, s.detail);
    // The next swap hands these buffers to the queues, so leftovers would be reported again.
    lifecyclePass_.clear();
    posePass_.clear();
    statusPass_.clear();
    if (engine.started() && !engine.paused()) engine.reportCameraFrame();
}

}  // namespace tracking
