#include "app/live/LiveSource.h"

#include "app/host/Host.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "platform/tracking/live/VisionTracking.h"

namespace app::live {

std::string LiveSource::open() {
    const host::Host& machine = host::current();
    std::string error;
    if (options_.camera)
        source_ = machine.openCamera ? machine.openCamera(*options_.camera, error) : nullptr;
    else
        source_ = machine.openVideo ? machine.openVideo(options_.video, error) : nullptr;
    if (!source_) return error.empty() ? "this machine plays no video" : error;
    const tracking::FrameRead first = take();
    if (first == tracking::FrameRead::Ended)
        return options_.camera ? "camera " + std::to_string(*options_.camera) + ": gives no picture"
                               : "video " + options_.video + ": no frame can be read";
    // A pushed camera may have no picture yet: only a picture in hand is checked.
    if (inHand_)
        if (std::string why = vision::frameSizeProblem(frame_.size()); !why.empty())
            return (options_.camera ? "camera " + std::to_string(*options_.camera) : "video " + options_.video) +
                   ": " + why;
    return {};
}

tracking::FrameRead LiveSource::take() {
    const tracking::FrameRead read = source_->read(frame_);
    inHand_ = read == tracking::FrameRead::Frame;
    return read;
}

bool LiveSource::startAgain() {
    if (!source_->isFile() || !source_->rewind()) return false;
    return take() == tracking::FrameRead::Frame;
}

bool LiveSource::play(tracking::VisionTracking& tracking, double& seconds) {
    if (!inHand_) return false;  // each step takes its picture before its frame
    inHand_ = false;
    const double period = 1.0 / source_->fps();
    if (source_->isFile()) {
        // The video's own time: deterministic, whatever the machine's speed.
        videoSeconds_ = played_ * period;
        seconds = period;
    } else {
        seconds = pacer_.stepSeconds(period);
        videoSeconds_ += played_ == 0 ? 0 : seconds;
    }
    tracking.submitFrame(frame_, videoSeconds_);
    ++played_;
    return true;
}

double LiveSource::secondsToNextFrame() const { return pacer_.secondsUntil(played_ * (1.0 / source_->fps())); }

// The held time does not count: the video goes on from where it stood.
void LiveSource::resumeClock() { pacer_.resumeAt(played_ / source_->fps()); }

}  // namespace app::live
