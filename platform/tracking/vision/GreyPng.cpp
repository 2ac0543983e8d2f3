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

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void noFlush(png_structp) {}

// libpng reports errors by longjmp: nothing here needs destroying but its
// own structures, and `out` belongs to the caller.
bool writeGrey(const cv::Mat& grey, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(grey.cols), static_cast<png_uint_32>(grey.rows), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Measured on the app's labels: zlib's level 6 after the Sub filter
    // alone is as small as libpng's default (every filter tried on every
    // row) in 3.2 ms a label instead of 7.5; its fast setting takes 2.2 ms
    // for 10 % more bytes.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < grey.rows; ++y) png_write_row(png, grey.ptr<png_byte>(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encodeGreyPng(const cv::Mat& grey, std::vector<std::uint8_t>& out) {
    out.clear();
    if (grey.empty() || grey.type() != CV_8UC1) return false;
    out.reserve(grey.total() / 4);
    if (!writeGrey(grey, &out)) {
        out.clear();
        return false;
    }
    out.shrink_to_fit();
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
