#include "platform/tracking/live/VisionTracking.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/tracking/live/FrameSource.h"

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
    if (format == PixelFormat::RGB888) rgbEnabled_ = enabled;
    else if (format == PixelFormat::RGBA8888) rgbaEnabled_ = enabled;
    else return false;
    return true;
}

const CameraImage* VideoCameraDevice::getCameraImage(PixelFormat format) {
    if (frame_.empty()) return nullptr;
    if (format == PixelFormat::RGB888 && rgbEnabled_) {
        if (!rgbCurrent_) fill(rgb_, format);
        rgbCurrent_ = true;
        return &rgb_;
    }
    if (format == PixelFormat::RGBA8888 && rgbaEnabled_) {
        if (!rgbaCurrent_) fill(rgba_, format);
        rgbaCurrent_ = true;
        return &rgba_;
    }
    return nullptr;
}

bool VideoCameraDevice::setFocusMode(FocusMode mode) {
    // A video file has no lens: continuous auto-focus is accepted and ignored.
    bool accepted = mode == FocusMode::Normal ||
                    (mode == FocusMode::ContinuousAuto && (!source_ || source_->setContinuousAutoFocus(true)));
    if (accepted) focus_ = mode;
    return accepted;
}

void VideoCameraDevice::fill(CameraImage& image, PixelFormat format) {
    const int channels = format == PixelFormat::RGB888 ? 3 : 4;
    image.format = format;
    image.width = image.bufferWidth = frame_.cols;
    image.height = image.bufferHeight = frame_.rows;
    image.stride = frame_.cols * channels;
    // Same size every frame: the buffer is reused, and converted into in place.
    image.pixels.resize(static_cast<std::size_t>(image.stride) * frame_.rows);
    cv::Mat pixels(frame_.rows, frame_.cols, CV_8UC(channels), image.pixels.data());
    cv::cvtColor(frame_, pixels, channels == 3 ? cv::COLOR_BGR2RGB : cv::COLOR_BGR2RGBA);
}

void VideoCameraDevice::setFrame(const cv::Mat& bgr) {
    bgr.copyTo(frame_);
    rgbCurrent_ = rgbaCurrent_ = false;
}

VisionTracking::VisionTracking(std::shared_ptr<const vision::LabelDatabase> database, FrameSource* source,
                               vision::RecognizerOptions options)
    : database_(std::move(database)), source_(source), options_(options), camera_(source) {}

// The background is the camera image scaled to fill the screen and centred,
// so the recogniser's focal length in screen pixels is f times that scale;
// with square pixels and a centred principal point the AR camera's vertical
// field of view alone makes the drawn show meet the picture.
void VisionTracking::fitArCamera(engine::World& world, engine::Camera* camera) const {
    if (!camera || !intrinsics_.valid() || frame_.empty()) return;
    const engine::Screen& screen = world.screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    const double scale = std::max(static_cast<double>(screen.width) / frame_.cols,
                                  static_cast<double>(screen.height) / frame_.rows);
    const double fy = intrinsics_.fy * scale;
    camera->fieldOfView = static_cast<float>(2.0 * std::atan(0.5 * screen.height / fy) * 180.0 / CV_PI);
}

void VisionTracking::submitFrame(const cv::Mat& bgr, double seconds) {
    bgr.copyTo(frame_);
    frameTime_ = seconds;
    pending_ = true;
}

void VisionTracking::update(TrackingEngine& engine) {
    // The tracking engine starts with the AR camera of a scene (a start-up
    // scene has none), and again with the AR camera of each scene loaded
    // later, so the components that wait for its start hear of it.
    engine::Camera* arCamera = engine::Camera::drawing(engine.world());
    if (arCamera && !arCamera->arCamera) arCamera = nullptr;
    if (arCamera && startedWith_.get() != arCamera) {
        startedWith_ = arCamera;
        engine.reportStarted();
    }
    if (engine.world().activeSceneIndex() != checkedScene_) {
        checkedScene_ = engine.world().activeSceneIndex();
        ++referenceChecks_;
        missing_.clear();
        targets_.clear();
        for (LabelTarget* t : engine.world().findObjectsOfType<LabelTarget>(true)) {
            const int label = database_->find(t->name());
            if (label < 0) missing_.push_back(t->name());
            targets_.push_back({t, label});
        }
        unused_.clear();
        if (!targets_.empty())
            for (std::size_t i = 0; i < database_->size(); ++i)
                if (std::none_of(targets_.begin(), targets_.end(),
                                 [&](const Target& t) { return t.label == static_cast<int>(i); }))
                    unused_.push_back(database_->label(i).name);
    }
    if (source_ && !pictureWanted_ &&
        std::any_of(targets_.begin(), targets_.end(), [](const Target& t) { return t.target.get() && t.target.get()->handlerCount() > 0; })) {
        pictureWanted_ = true;
        source_->pictureWanted();
    }
    if (!pending_) return;
    pending_ = false;
    // A camera's first picture may be a stand-in of another size than its real ones.
    if (recognizer_ && frame_.size() != recognizerSize_) recognizer_.reset();
    if (!recognizer_) {
        recognizerSize_ = frame_.size();
        intrinsics_ = vision::CameraIntrinsics::fromFieldOfView(frame_.size());
        recognizer_ = std::make_unique<vision::LabelRecognizer>(*database_, intrinsics_, options_);
    }
    const vision::FrameResult& result = recognizer_->process(frame_, frameTime_);
    seen_.assign(database_->size(), -1);
    for (std::size_t i = 0; i < result.labels.size(); ++i) {
        const int label = result.labels[i].labelIndex;
        if (label >= 0 && static_cast<std::size_t>(label) < seen_.size()) seen_[static_cast<std::size_t>(label)] = static_cast<int>(i);
    }
    // Poses are seen from the camera; the scene holds them from the AR camera's node.
    const engine::Vec3 cameraPosition = arCamera ? arCamera->node().position() : engine::Vec3{};
    const engine::Quat cameraRotation = arCamera ? arCamera->node().rotation() : engine::Quat{};
    for (const Target& t : targets_) {
        LabelTarget* target = t.target.get();
        if (!target) continue;
        const int observed = t.label >= 0 ? seen_[static_cast<std::size_t>(t.label)] : -1;
        TrackingStatus status = TrackingStatus::NoPose;
        if (observed >= 0) {
            const vision::LabelObservation& seen = result.labels[static_cast<std::size_t>(observed)];
            engine::Vec3 position;
            engine::Quat rotation;
            toEngine(seen.pose, position, rotation);
            engine.reportPose(*target, cameraPosition + cameraRotation * position, cameraRotation * rotation);
            status = toStatus(seen.status);
        }
        // A label nobody listens to is not tracked: a handler registered while
        // its label is in view hears it found at once, and one that leaves and
        // comes back hears it afresh.
        if (target->handlerCount() == 0) status = TrackingStatus::NoPose;
        if (target->status() != status) engine.reportStatus(*target, status);
    }
    fitArCamera(engine.world(), arCamera);
    camera_.setFrame(frame_);
    engine.reportCameraFrame();
}

}  // namespace tracking
