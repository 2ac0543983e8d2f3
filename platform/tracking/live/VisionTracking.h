// The tracking backend of the live app: label recognition (OpenCV) on the
// frames of a video file or a camera. The app hands it each frame; in the
// frame's tracking stage it reports the tracking engine's start, the label
// poses and status changes, and the camera frame. Its camera device serves
// each frame as RGB888 for the light estimate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/tracking/CameraDevice.h"
#include "platform/tracking/TrackingBackend.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"

namespace tracking {

class VideoSource;

// The camera of a video stream: RGB888 on request, focus asked of the source.
class VideoCameraDevice : public CameraDevice {
public:
    explicit VideoCameraDevice(VideoSource* source) : source_(source) {}
    bool setFrameFormat(PixelFormat format, bool enabled) override;
    const CameraImage* getCameraImage(PixelFormat format) override;
    bool setFocusMode(FocusMode mode) override;
    FocusMode focusMode() const override { return focus_; }

    void setFrame(const cv::Mat& bgr);
    const cv::Mat& frameRgb() const { return rgbMat_; }

private:
    VideoSource* source_;
    bool rgbEnabled_ = false;
    FocusMode focus_ = FocusMode::Normal;
    cv::Mat rgbMat_;
    CameraImage rgb_;
};

class VisionTracking : public TrackingBackend {
public:
    // `labelsDir` holds one reference image per label target of the scene.
    VisionTracking(vision::LabelDatabase database, VideoSource* source);

    // The frame the next update works on (BGR), with its time in seconds.
    void submitFrame(const cv::Mat& bgr, double seconds);
    void update(TrackingEngine& engine) override;
    CameraDevice& camera() override { return camera_; }
    VideoCameraDevice& videoCamera() { return camera_; }

    const vision::LabelDatabase& database() const { return database_; }
    // Scene label targets that have no reference image, found at the first update.
    const std::vector<std::string>& missingReferences() const { return missing_; }

private:
    vision::LabelDatabase database_;
    VideoCameraDevice camera_;
    std::unique_ptr<vision::LabelRecognizer> recognizer_;
    cv::Mat frame_;
    double frameTime_ = -1;
    bool pending_ = false;
    bool started_ = false;
    std::vector<std::string> missing_;
};

}  // namespace tracking
