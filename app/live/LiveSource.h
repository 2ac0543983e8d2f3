// The live run's pictures: the host's frame source (a camera or a video
// file), the picture the next world frame works on, and the video's time.
// A file's frames come at fixed times, whatever the machine's speed (shown
// in a window, the loop's driver waits until each is due); a camera's at
// real time. At a file's end it can start again from its first frame. A
// file can wait at its first picture (parked) while the world runs on, so
// that it plays from its start when the person is ready for it.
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
    // far the world's clock moves on; false with none in hand. Parked, the
    // first picture goes to `tracking` once and stays in hand: the world's
    // clock moves on, the video's does not.
    bool play(tracking::VisionTracking& tracking, double& seconds);
    void park(bool parked);
    bool parked() const { return parked_; }

    // Seconds until the next frame of a file is due on the wall clock.
    double secondsToNextFrame() const;
    // The wall clock stands where the video stood (after it was held).
    void resumeClock();
    // A camera's run was paused: the paused time does not count.
    void skipPause() { pacer_.skipPause(); }

    double videoSeconds() const { return videoSeconds_; }
    long played() const { return played_; }
    // The frames played since the file last started again.
    long playedThisPass() const { return played_ - passStart_; }

private:
    const PlayOptions& options_;
    std::unique_ptr<tracking::FrameSource> source_;
    cv::Mat frame_;
    bool inHand_ = false;
    double videoSeconds_ = 0;
    long played_ = 0;
    long passStart_ = 0;
    bool parked_ = false;
    long parkedFrames_ = 0;  // world frames run while parked (they take wall time too)
    mutable FramePacer pacer_;  // asked when the next frame is due, which starts its clock
};

}  // namespace app::live
