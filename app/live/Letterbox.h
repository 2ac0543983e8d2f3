// Where a screen image sits in a fixed canvas: scaled to fit whole, centred,
// the rest left black. The recording and the window use one canvas size while
// the screen turns between portrait and landscape; the window also maps mouse
// positions back to screen pixels through it.
#pragma once

#include <opencv2/core.hpp>

namespace app::live {

class Letterbox {
public:
    static Letterbox fit(cv::Size screen, cv::Size canvas);

    // The part of the canvas the screen covers.
    const cv::Rect& area() const { return area_; }
    // A canvas pixel in screen pixels (x right, y down); false outside the screen.
    bool toScreen(cv::Point2d canvasPoint, cv::Point2d& screenPoint) const;

private:
    cv::Size screen_;
    cv::Rect area_;
};

}  // namespace app::live
