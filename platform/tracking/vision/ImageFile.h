// Reads label pictures (PNG through libpng, JPEG through libjpeg where the
// build has it) into 8-bit BGR or grey matrices, pixel for pixel what
// OpenCV's imread gives for the same file: the same libraries with the same
// conversions (alpha dropped, palettes and low bit depths expanded, 16 bits
// cut to 8, libpng's and libjpeg's own grey), and a JPEG turned upright by
// its Exif orientation. Used by the label database, label-add, label-check
// and track, so the app needs no image-file module of OpenCV.
#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <string>

namespace vision {

enum class ImageColour { Bgr, Grey };

// The picture at `path`, or an empty matrix with the reason in `error`
// (when given): missing file, unknown format, a broken file.
cv::Mat readImage(const std::string& path, ImageColour colour, std::string* error = nullptr);

// A JPEG picture held in memory (a camera's Motion-JPEG frame); an empty
// matrix when it is broken or the build has no JPEG reader.
cv::Mat decodeJpeg(const unsigned char* data, std::size_t size, ImageColour colour);

}  // namespace vision
