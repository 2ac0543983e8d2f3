// Pictures other than PNG and JPEG (BMP, WebP, TIFF) through FFmpeg's own
// decoders, on the builds that have FFmpeg (the desktop's); elsewhere these
// extensions are not read. Called by readImage only.
#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace vision {

// Empty text on success, with `out` 8-bit BGR (or grey when `grey`).
std::string readImageWithLibav(const std::string& path, bool grey, cv::Mat& out);

}  // namespace vision
