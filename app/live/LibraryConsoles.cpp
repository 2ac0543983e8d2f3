#include "app/live/LibraryConsoles.h"

#include <opencv2/core/utils/logger.hpp>

#include <cstdarg>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace app::live {
namespace {

// FFmpeg's messages go nowhere, whatever level a caller sets later (OpenCV
// sets its own when it first opens a video, the recorder too).
void dropMessage(void*, int, const char*, va_list) {}

}  // namespace

void quietLibraryConsoles() {
    av_log_set_callback(dropMessage);
    if (!std::getenv("OPENCV_LOG_LEVEL")) cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

}  // namespace app::live
