// A camera whose frames are pushed in as they come (a browser's video
// element copied into the module's memory at each of its frames): push()
// keeps the latest, read() hands it out once. Frames that come faster than
// the loop reads them are dropped, as a camera does, so the loop always
// works on the newest picture.
//
// push() may be called from another thread than read() (a camera thread);
// both take a lock for the time of one copy.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/tracking/live/FrameSource.h"

namespace tracking {

class PushedFrameSource : public FrameSource {
public:
    explicit PushedFrameSource(double fps = 30) : fps_(fps) {}

    // One frame of width x height RGBA pixels, `stride` bytes a row (0: 4 x width).
    void pushRgba(const std::uint8_t* pixels, int width, int height, int stride = 0);
    // The camera stopped (the track ended, the user withdrew the permission):
    // read() says Ended once the last frame pushed is read.
    void end();

    FrameRead read(cv::Mat& bgr) override;
    bool isFile() const override { return false; }
    double fps() const override { return fps_; }
    cv::Size size() const override;
    bool setContinuousAutoFocus(bool) override { return false; }  // the page has no say over focus

private:
    mutable std::mutex mutex_;
    cv::Mat latest_;  // BGR
    bool fresh_ = false;
    bool ended_ = false;
    double fps_;
};

}  // namespace tracking
