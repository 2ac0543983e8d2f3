// The live run's pictures: the host's frame source (a camera or a video
// file), the picture the next world frame works on, and the video's time.
// A file's frames come at fixed times, whatever the machine's speed (shown
// in a window, the loop's driver waits until each is due); a camera's at
// real time. At a file's end it can start again from its first frame.
// Owned by the live loop, used on its thread.
#pragma once

#include <opencv2/core.hpp>

#include <memory>
#include <string>

#include "app/live/FramePacer.h"
#include "app/live/PlayOptions.h"
#include "platform/tracking/live/FrameSource.h"

namespace tracking {
class VisionTracking;
}

namespace app::live {

class LiveSource {
public:
    explicit LiveSource(const PlayOptions& options) : options_(options) {}

    // Opens the camera or the file through the host and reads its first
    // picture (a pushed camera may have none yet); "" or why not.
    std::string open();
    tracking::FrameSource* frames() { return source_.get(); }
    bool isFile() const { return source_->isFile(); }
    double fps() const { return source_->fps(); }
    long frameCount() const { return source_->frameCount(); }

    // Whether a picture is in hand for the next world frame.
    bool inHand() const { return inHand_; }
    // The next picture into the hand: Waiting when none has come yet, Ended
    // at the end of a file or when a camera stops.
    tracking::FrameRead take();
    // A file from its first frame again, that frame in hand; false for a
    // camera or when it cannot be read again.
    bool startAgain();
    // The picture in hand to `tracking`, at its time in the video, and how
    // far the world's clock moves on; false with none in hand.
    bool play(tracking::VisionTracking& tracking, double& seconds);

    // Seconds until the next frame of a file is due on the wall clock.
    double secondsToNextFrame() const;
    // The wall clock stands where the video stood (after it was held).
    void resumeClock();
    // A camera's run was paused: the paused time does not count.
    void skipPause() { pacer_.skipPause(); }

    double videoSeconds() const { return videoSeconds_; }
    long played() const { return played_; }

private:
    const PlayOptions& options_;
    std::unique_ptr<tracking::FrameSource> source_;
    cv::Mat frame_;
    bool inHand_ = false;
    double videoSeconds_ = 0;
    long played_ = 0;
    mutable FramePacer pacer_;  // asked when the next frame is due, which starts its clock
};

}  // namespace app::live
