// The page's camera: the rear camera the page's glue opened with
// getUserMedia (web/quelvaro-camera.js), read a frame at a time. Each read
// asks the glue for the video's current picture if it is new since the last
// read (copied into the module's memory as RGBA) and converts it to BGR; no
// new picture is Waiting (the loop runs no frame), a stopped camera Ended.
// The camera is opened (and the browser's permission asked) only when the
// app first wants its picture; until its first picture the loop runs on a
// black stand-in picture, one per animation frame.
#pragma once

#include <opencv2/core.hpp>

#include "platform/tracking/live/FrameSource.h"

namespace tracking {

class PageCamera : public FrameSource {
public:
    FrameRead read(cv::Mat& bgr) override;
    bool isFile() const override { return false; }
    double fps() const override { return 30; }
    cv::Size size() const override { return size_; }
    bool setContinuousAutoFocus(bool) override { return false; }  // the page has no say over focus
    void pictureWanted() override;

private:
    FrameRead standIn(cv::Mat& bgr);

    bool wanted_ = false;
    bool real_ = false;  // a picture of the camera came
    cv::Mat rgba_;
    cv::Size size_{640, 480};
};

}  // namespace tracking
