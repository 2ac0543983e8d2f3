#include "platform/tracking/live/VisionTracking.h"

#include <opencv2/imgproc.hpp>

#include "engine/World.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/tracking/live/VideoSource.h"

namespace tracking {
namespace {

TrackingStatus toStatus(vision::TrackingStatus s) {
    switch (s) {
        case vision::TrackingStatus::NoPose: return TrackingStatus::NoPose;
        case vision::TrackingStatus::Limited: return TrackingStatus::Limited;
        case vision::TrackingStatus::Detected: return TrackingStatus::Detected;
        case vision::TrackingStatus::Tracked: return TrackingStatus::Tracked;
        case vision::TrackingStatus::ExtendedTracked: return TrackingStatus::ExtendedTracked;
    }
    return TrackingStatus::NoPose;
}

// OpenCV's camera axes (x right, y down, z forward) to the engine's (x right,
// y up, z forward): mirror y on both sides of the rotation and in the position.
void toEngine(const vision::Pose& pose, engine::Vec3& position, engine::Quat& rotation) {
    const cv::Matx33d& r = pose.rotation;
    cv::Matx33d s(1, 0, 0, 0, -1, 0, 0, 0, 1);
    cv::Matx33d e = s * r * s;
    position = {static_cast<float>(pose.translation[0]), static_cast<float>(-pose.translation[1]),
                static_cast<float>(pose.translation[2])};
    engine::Vec3 forward{static_cast<float>(e(0, 2)), static_cast<float>(e(1, 2)), static_cast<float>(e(2, 2))};
    engine::Vec3 up{static_cast<float>(e(0, 1)), static_cast<float>(e(1, 1)), static_cast<float>(e(2, 1))};
    rotation = engine::Quat::lookRotation(forward, up);
}

}  // namespace

bool VideoCameraDevice::setFrameFormat(PixelFormat format, bool enabled) {
    if (format != PixelFormat::RGB888) return false;
    rgbEnabled_ = enabled;
    return true;
}

const CameraImage* VideoCameraDevice::getCameraImage(PixelFormat format) {
    if (format != PixelFormat::RGB888 || !rgbEnabled_ || rgb_.pixels.empty()) return nullptr;
    return &rgb_;
}

bool VideoCameraDevice::setFocusMode(FocusMode mode) {
    // A video file has no lens: continuous auto-focus is accepted and ignored.
    bool accepted = mode == FocusMode::Normal ||
                    (mode == FocusMode::ContinuousAuto && (!source_ || source_->setContinuousAutoFocus(true)));
    if (accepted) focus_ = mode;
    return accepted;
}

void VideoCameraDevice::setFrame(const cv::Mat& bgr) {
    cv::cvtColor(bgr, rgbMat_, cv::COLOR_BGR2RGB);
    if (!rgbEnabled_) return;
    rgb_.format = PixelFormat::RGB888;
    rgb_.width = rgb_.bufferWidth = rgbMat_.cols;
    rgb_.height = rgb_.bufferHeight = rgbMat_.rows;
    rgb_.stride = rgbMat_.cols * 3;
    rgb_.pixels.assign(rgbMat_.data, rgbMat_.data + rgbMat_.total() * 3);
}

VisionTracking::VisionTracking(vision::LabelDatabase database, VideoSource* source)
    : database_(std::move(database)), camera_(source) {}

void VisionTracking::submitFrame(const cv::Mat& bgr, double seconds) {
    bgr.copyTo(frame_);
    frameTime_ = seconds;
    pending_ = true;
}

void VisionTracking::update(TrackingEngine& engine) {
    if (!started_) {
        started_ = true;
        engine.reportStarted();
        for (LabelTarget* t : engine.world().findObjectsOfType<LabelTarget>(true))
            if (database_.find(t->name()) < 0) missing_.push_back(t->name());
    }
    if (!pending_) return;
    pending_ = false;
    if (!recognizer_)
        recognizer_ = std::make_unique<vision::LabelRecognizer>(
            database_, vision::CameraIntrinsics::fromFieldOfView(frame_.size()));
    const vision::FrameResult& result = recognizer_->process(frame_, frameTime_);
    for (const vision::LabelObservation& seen : result.labels) {
        LabelTarget* target = engine.findTarget(seen.name);
        if (!target) continue;
        engine::Vec3 position;
        engine::Quat rotation;
        toEngine(seen.pose, position, rotation);
        engine.reportPose(*target, position, rotation);
    }
    for (const vision::StatusChange& change : result.changes)
        if (LabelTarget* target = engine.findTarget(change.label)) engine.reportStatus(*target, toStatus(change.current));
    camera_.setFrame(frame_);
    engine.reportCameraFrame();
}

}  // namespace tracking
