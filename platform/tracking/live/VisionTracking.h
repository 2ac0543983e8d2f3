// The tracking backend of the live app: label recognition (OpenCV) on the
// frames of a video file or a camera. The app hands it each frame; in the
// frame's tracking stage it reports the tracking engine's start, the label
// poses (relative to the AR camera's node) and status changes, and the camera
// frame, and fits the AR camera's field of view to the recogniser's camera so
// the drawn show stays on the label. The engine starts with each scene's AR
// camera. Its camera device serves each frame as
// RGB888 (the light estimate) and RGBA8888 (the drawn background).
// A label target is tracked only while a handler is registered for it, so
// registering for a label already in view reports it found.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/Object.h"
#include "platform/tracking/CameraDevice.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingBackend.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"

namespace engine {
class Camera;
class World;
}

namespace tracking {

class FrameSource;

// The camera of a video stream: RGB888 and RGBA8888 on request, converted
// from the frame when first asked for, so a format enabled between frames
// serves the current frame at once; focus asked of the source.
class VideoCameraDevice : public CameraDevice {
public:
    explicit VideoCameraDevice(FrameSource* source) : source_(source) {}
    bool setFrameFormat(PixelFormat format, bool enabled) override;
    const CameraImage* getCameraImage(PixelFormat format) override;
    bool setFocusMode(FocusMode mode) override;
    FocusMode focusMode() const override { return focus_; }

    void setFrame(const cv::Mat& bgr);

private:
    void fill(CameraImage& image, PixelFormat format);

    FrameSource* source_;
    bool rgbEnabled_ = false;
    bool rgbaEnabled_ = false;
    FocusMode focus_ = FocusMode::Normal;
    cv::Mat frame_;      // BGR, the latest frame; reused every frame
    CameraImage rgb_, rgba_;
    bool rgbCurrent_ = false, rgbaCurrent_ = false;  // converted from frame_
};

class VisionTracking : public TrackingBackend {
public:
    // `database` holds one reference image per label target of the scene
    // (shared, not taken: whoever made it keeps it whole); `source` (may be
    // null) is asked for focus modes.
    VisionTracking(std::shared_ptr<const vision::LabelDatabase> database, FrameSource* source,
                   vision::RecognizerOptions options = {});

    // The frame the next update works on (BGR), with its time in seconds.
    void submitFrame(const cv::Mat& bgr, double seconds);
    void update(TrackingEngine& engine) override;
    CameraDevice& camera() override { return camera_; }
    VideoCameraDevice& videoCamera() { return camera_; }

    const vision::LabelDatabase& database() const { return *database_; }
    // Label targets of the scene that have no reference image, looked up at
    // the first update after each scene load; referenceChecks() counts the
    // look-ups, so a caller sees when the list is new.
    const std::vector<std::string>& missingReferences() const { return missing_; }
    // The opposite: labels of the database that no label target of a scene
    // with targets names, which the app therefore never registers.
    const std::vector<std::string>& unusedReferences() const { return unused_; }
    int referenceChecks() const { return referenceChecks_; }

private:
    void fitArCamera(engine::World& world, engine::Camera* camera) const;

    std::shared_ptr<const vision::LabelDatabase> database_;
    FrameSource* source_;
    bool pictureWanted_ = false;
    vision::RecognizerOptions options_;
    vision::CameraIntrinsics intrinsics_;
    VideoCameraDevice camera_;
    std::unique_ptr<vision::LabelRecognizer> recognizer_;
    cv::Size recognizerSize_;
    cv::Mat frame_;
    double frameTime_ = -1;
    bool pending_ = false;
    engine::Ref<engine::Camera> startedWith_;  // the AR camera the engine last started with
    struct Target {
        engine::Ref<LabelTarget> target;
        int label = -1;  // in the database, -1 without a reference image
    };
    std::vector<Target> targets_;   // the scene's label targets, gathered at each scene load
    std::vector<int> seen_;         // per database label: its observation this frame, or -1
    std::vector<std::string> missing_;
    int checkedScene_ = -2;
    int referenceChecks_ = 0;
    std::vector<std::string> unused_;
};

}  // namespace tracking
