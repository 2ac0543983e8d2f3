// Where the tracking engine's observations come from: a script (ScriptedTracking)
// or real label recognition in video. Once per frame, in the engine's tracking
// stage, the backend reports what it saw through the TrackingEngine's report
// operations; it also owns the camera device.
#pragma once

namespace tracking {

class CameraDevice;
class TrackingEngine;

class TrackingBackend {
public:
    virtual ~TrackingBackend() = default;
    // Reports this frame's lifecycle changes, poses, statuses and camera
    // frame through engine.report...(). Runs on the main thread.
    virtual void update(TrackingEngine& engine) = 0;
    virtual CameraDevice& camera() = 0;
};

}  // namespace tracking
