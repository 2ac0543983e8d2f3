#include "engine/render/PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

namespace {

// libpng says only "Read Error" for a file that is not a PNG at all; the
// signature check gives the clearer reason.
bool hasPngSignature(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return true;  // let libpng report why it cannot be opened
    unsigned char signature[8] = {};
    const std::size_t read = std::fread(signature, 1, sizeof signature, file);
    std::fclose(file);
    // A file shorter than eight bytes gives a short read and so counts as not being a PNG.
    return read == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

std::string describe(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown libpng error");
}

// The simplified API's control structure, cleared as it asks.
png_image blankImage() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

// The control structure that writes `source`.
png_image imageToWrite(const Image& source) {
    png_image image = blankImage();
    image.width = static_cast<png_uint_32>(source.width);
    image.height = static_cast<png_uint_32>(source.height);
    image.format = source.format == PixelFormat::Rgba8 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return image;
}

// Why `source` cannot be written, or "" when it can.
std::string unwritable(const Image& source) {
    if (!source.empty() && source.consistent()) return {};
    return "the image is empty or its pixel buffer does not match " + std::to_string(source.width) + "x" +
           std::to_string(source.height);
}

}  // namespace

std::string PngFile::load(const std::string& path, Image& out) {
    out = Image{};
    if (!hasPngSignature(path)) return "Cannot read PNG file '" + path + "': not a PNG file";
    png_image image = blankImage();
    // The simplified libpng API reports errors through image.message instead
    // of longjmp, which keeps C++ objects on this stack safe.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::string reason = describe(image);
        png_image_free(&image);
        return "Cannot read PNG file '" + path + "': " + reason;
    }
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Bounds memory for a corrupt or hostile header: at most 16384 px a side
    // and 256 MB of pixels.
    const std::uint64_t bytes = static_cast<std::uint64_t>(image.width) * image.height * (hasAlpha ? 4 : 3);
    if (image.width == 0 || image.height == 0 || image.width > 1u << 14 || image.height > 1u << 14 ||
        bytes > (std::uint64_t{256} << 20)) {
        png_image_free(&image);
        return "Cannot read PNG file '" + path + "': unsupported image size " +
               std::to_string(image.width) + "x" + std::to_string(image.height);
    }
    Image result = Image::create(static_cast<int>(image.width), static_cast<int>(image.height),
                                 hasAlpha ? PixelFormat::Rgba8 : PixelFormat::Rgb8);
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(),
                               static_cast<png_int_32>(result.rowBytes()), nullptr)) {
        std::string reason = describe(image);
        png_image_free(&image);
        return "Cannot read PNG file '" + path + "': " + reason;
    }
    png_image_free(&image);
    out = std::move(result);
    return {};
}

std::string PngFile::encode(const Image& source, std::vector<std::uint8_t>& out) {
    out.clear();
    if (std::string why = unwritable(source); !why.empty()) return "cannot encode a PNG: " + why;
    png_image image = imageToWrite(source);
    const auto stride = static_cast<png_int_32>(source.rowBytes());
    // The first call sizes the buffer, the second fills it.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, source.pixels.data(), stride, nullptr)) {
        out.resize(size);
        if (png_image_write_to_memory(&image, out.data(), &size, 0, source.pixels.data(), stride, nullptr)) {
            out.resize(size);
            png_image_free(&image);
            return {};
        }
    }
    std::string reason = describe(image);
    png_image_free(&image);
    out.clear();
    return "cannot encode a PNG: " + reason;
}

std::string PngFile::save(const std::string& path, const Image& source) {
    if (std::string why = unwritable(source); !why.empty()) return "Cannot write PNG file '" + path + "': " + why;
    png_image image = imageToWrite(source);
    if (!png_image_write_to_file(&image, path.c_str(), 0, source.pixels.data(),
                                 static_cast<png_int_32>(source.rowBytes()), nullptr)) {
        std::string reason = describe(image);
        png_image_free(&image);
        return "Cannot write PNG file '" + path + "': " + reason;
    }
    png_image_free(&image);
    return {};
}

}  // namespace engine
