// The pictures the live app recognises labels in and shows behind the AR
// view: a video file, the desktop's camera (Video4Linux2, in
// platform/host/desktop/) or a browser's camera (getUserMedia). A file is
// pulled, a frame whenever the loop asks, on the video's own clock; a camera
// runs on real time, and its frames may be pushed in by the camera's own
// callback (PushedFrameSource), the loop taking the latest.
//
// Made by the host (app::host::Host::openVideo and openCamera) at the start
// of a live run and kept for the run; the live loop reads it once a frame
// and the tracking backend asks it for focus modes, both on the main thread.
#pragma once

#include <opencv2/core.hpp>

namespace tracking {

enum class FrameRead {
    Frame,    // `bgr` holds the next frame
    Waiting,  // no new frame yet (a pushed camera between its frames): ask again next time
    Ended,    // the end of a file, or a camera that stopped
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The next frame, 8-bit BGR, into `bgr` (whose buffer is reused).
    virtual FrameRead read(cv::Mat& bgr) = 0;
    // A file starts again from its first frame; false for a camera or when
    // the file cannot be read again.
    virtual bool rewind() { return false; }

    // A file: frames at fixed times, deterministic; a camera: real time.
    virtual bool isFile() const = 0;
    virtual double fps() const = 0;                // the stream's rate; 30 when it does not say
    virtual long frameCount() const { return 0; }  // 0 when unknown (cameras)
    virtual cv::Size size() const = 0;
    // Asks a camera for continuous auto-focus; a file accepts and ignores it.
    virtual bool setContinuousAutoFocus(bool on) = 0;
    // The app first wants the camera's real picture (a label target got its
    // first handler): a camera that waits to be asked (a browser's, whose
    // permission question should come when the AR view needs it) opens now.
    virtual void pictureWanted() {}
};

}  // namespace tracking
