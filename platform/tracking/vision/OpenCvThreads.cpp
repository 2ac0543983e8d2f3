/*
 * Sets OpenCV's process-wide thread count to 1, so its loops run inline.
 */
#include "platform/tracking/vision/OpenCvThreads.h"

#include <opencv2/core/utility.hpp>

namespace vision {

void keepOpenCvOnCallingThread() {
    cv::setNumThreads(1);
}

}  // namespace vision
