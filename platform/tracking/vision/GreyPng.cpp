#include "platform/tracking/vision/GreyPng.h"

#include <png.h>

#include <cstring>

namespace vision {

namespace {

// The simplified API's control structure, cleared as it asks. That API
// reports errors in its message instead of longjmp.
png_image blankImage() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

}  // namespace

bool encodeGreyPng(const cv::Mat& grey, std::vector<std::uint8_t>& out) {
    out.clear();
    if (grey.empty() || grey.type() != CV_8UC1) return false;
    const cv::Mat whole = grey.isContinuous() ? grey : grey.clone();
    png_image image = blankImage();
    image.width = static_cast<png_uint_32>(whole.cols);
    image.height = static_cast<png_uint_32>(whole.rows);
    image.format = PNG_FORMAT_GRAY;
    // libpng's default compression: on the app's labels 7.5 ms a label
    // against 2.2 ms for its fast setting, for 7 % fewer bytes, the saved
    // database's largest part; made once per label.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, whole.data, whole.cols, nullptr) || size == 0) return false;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, whole.data, whole.cols, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

cv::Mat decodeGreyPng(const std::uint8_t* data, std::size_t size, cv::Size expected) {
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return {};
    png_image image = blankImage();
    if (!png_image_begin_read_from_memory(&image, data, size)) return {};
    const cv::Size found(static_cast<int>(image.width), static_cast<int>(image.height));
    // A label reference is at most a few thousand pixels a side.
    if (found.width <= 0 || found.height <= 0 || found.width > 16384 || found.height > 16384 ||
        (!expected.empty() && found != expected)) {
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_GRAY;
    cv::Mat grey(found, CV_8UC1);
    if (!png_image_finish_read(&image, nullptr, grey.data, static_cast<png_int_32>(grey.step), nullptr)) {
        png_image_free(&image);
        return {};
    }
    return grey;
}

}  // namespace vision
