/*
 * Turns a picture file or an in-memory JPEG into an upright BGR or grey matrix. readImage picks a
 * reader from the file's first bytes: libpng, libjpeg when built in, or libav for the rest;
 * decodeJpeg goes straight to the JPEG reader. Each reader returns an empty string on success and
 * a reason otherwise. Library errors jump back into the reader, which frees the library's
 * structures and empties the output.
 */
#include "platform/tracking/vision/ImageFile.h"

#include <opencv2/imgproc.hpp>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#if QUELVARO_IMAGE_JPEG
#include <jpeglib.h>
#endif

#include "platform/tracking/vision/ImageFileLibav.h"

namespace vision {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp; its message is kept for the caller.
struct PngErrors {
    // Target of the jump, set by readPng before it reads the file.
    std::jmp_buf jump;
    std::string message;
};

// libpng requires that an error handler never returns, hence the jump; the text is copied first
// because readPng returns it afterwards.
void pngError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    errors->message = message ? message : "libpng error";
    std::longjmp(errors->jump, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The transforms imread asks libpng for, so the pixels are the same.
std::string readPng(std::FILE* file, ImageColour colour, cv::Mat& out) {
    PngErrors errors;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, pngError, pngWarning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    cv::Mat image;
    // Everything the jump may skip over lives outside this block.
    if (setjmp(errors.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.release();
        return errors.message;
    }
    // Raised as a libpng error so that the cleanup above serves this case too.
    if (!info) png_error(png, "out of memory");
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    // Keeps the high byte of each 16-bit sample.
    if (depth == 16) png_set_strip_16(png);
    png_set_strip_alpha(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Spreads low depths over the full range: a 1-bit sample of 1 becomes 255, not 1.
    if ((type & PNG_COLOR_MASK_COLOR) == 0 && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool bgr = colour == ImageColour::Bgr;
    // The colour bit is also set in the palette type, so palette pictures, expanded to RGB above,
    // take the colour branches.
    if ((type & PNG_COLOR_MASK_COLOR) && bgr)
        png_set_bgr(png);
    else if (bgr)
        png_set_gray_to_rgb(png);
    else if (type & PNG_COLOR_MASK_COLOR)
        png_set_rgb_to_gray(png, 1, 0.299, 0.587);
    png_set_interlace_handling(png);
    // Makes the transforms above take effect in the reported row size, so it must follow them and
    // precede the check below.
    png_read_update_info(png, info);
    image.create(static_cast<int>(height), static_cast<int>(width), bgr ? CV_8UC3 : CV_8UC1);
    // libpng writes this many bytes through each row pointer, so it must equal the matrix's row:
    // 300 bytes for 100 BGR pixels.
    if (png_get_rowbytes(png, info) != image.step[0]) png_error(png, "unexpected row size");
    rows.resize(height);
    // Interlaced pictures are filled in several passes over the whole image, so all row pointers
    // are needed at once.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.ptr(static_cast<int>(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out = image;
    return {};
}

#if QUELVARO_IMAGE_JPEG
struct JpegErrors {
    // Must stay the first member: jpegError casts the manager's address back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    std::string message;
};

void jpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    errors->message = text;
    std::longjmp(errors->jump, 1);
}

// Swallows warnings and trace messages, so data that libjpeg merely warns about still yields a
// picture.
void jpegWarning(j_common_ptr, int) {}

// The orientation tag (1-8) of an Exif block ("Exif\0\0" then a TIFF
// header and its first directory); 1 when there is none.
int exifOrientation(const unsigned char* data, unsigned size) {
    // 14 bytes are the 6-byte Exif mark plus the 8-byte TIFF header. The explicit length 6 keeps
    // the two zero bytes in the comparison.
    if (size < 14 || std::string(reinterpret_cast<const char*>(data), 6) != std::string("Exif\0\0", 6)) return 1;
    const unsigned char* tiff = data + 6;
    const unsigned length = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    // The header's II or MM sets the byte order of every number: bytes 01 00 read as 1 in
    // little-endian and 256 in big-endian.
    const auto u16 = [&](unsigned at) {
        return little ? unsigned(tiff[at] | tiff[at + 1] << 8) : unsigned(tiff[at] << 8 | tiff[at + 1]);
    };
    const auto u32 = [&](unsigned at) {
        return little ? (u16(at) | u16(at + 2) << 16) : (u16(at) << 16 | u16(at + 2));
    };
    // Offsets count from the TIFF header, not from the start of the block.
    const unsigned directory = u32(4);
    if (directory > length - 2) return 1;
    const unsigned entries = u16(directory);
    for (unsigned i = 0; i < entries; ++i) {
        const unsigned entry = directory + 2 + 12 * i;
        if (entry > length - 12) break;
        if (u16(entry) == 0x0112) {
            // An entry is a 2-byte tag, 2-byte type and 4-byte count, then the value, hence the 8.
            const unsigned value = u16(entry + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// The flips and turns imread makes for each Exif orientation.
void applyOrientation(int orientation, cv::Mat& image) {
    // Flip code 1 mirrors left to right, 0 top to bottom, -1 both. Values 5 to 8 transpose, so
    // width and height change places.
    switch (orientation) {
        case 2: cv::flip(image, image, 1); break;
        case 3: cv::flip(image, image, -1); break;
        case 4: cv::flip(image, image, 0); break;
        case 5: cv::transpose(image, image); break;
        // Transposing moves the top row to the left column and the mirror moves that to the right:
        // a quarter turn clockwise.
        case 6: cv::transpose(image, image); cv::flip(image, image, 1); break;
        case 7: cv::transpose(image, image); cv::flip(image, image, -1); break;
        case 8: cv::transpose(image, image); cv::flip(image, image, 0); break;
        default: break;
    }
}

// The output colour spaces imread asks libjpeg for (CMYK converted as
// imread converts it).
// From `file`, or else from the `size` bytes at `data`.
std::string readJpeg(std::FILE* file, const unsigned char* data, std::size_t size, ImageColour colour, cv::Mat& out) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    // Fills in every default handler, so the two overrides must come after it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegError;
    errors.manager.emit_message = jpegWarning;
    cv::Mat image;
    std::vector<JSAMPROW> rows;
    // Set before the decompressor is created, so errors during creation land here too; the zeroed
    // struct lets the destroy call cope with a half-made one.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        out.release();
        return errors.message;
    }
    jpeg_create_decompress(&info);
    if (file)
        jpeg_stdio_src(&info, file);
    else
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // Must precede reading the header, because libjpeg otherwise skips these markers. APP1 is
    // where Exif is stored.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&info, TRUE);
    const bool bgr = colour == ImageColour::Bgr;
    const bool cmyk = info.num_components == 4;
    // libjpeg converts four-component pictures only as far as CMYK, so the step to BGR or grey is
    // done by hand below.
    if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = bgr ? JCS_EXT_BGR : JCS_GRAYSCALE;
    }
    int orientation = 1;
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) orientation = exifOrientation(m->data, m->data_length);
    jpeg_start_decompress(&info);
    image.create(static_cast<int>(info.output_height), static_cast<int>(info.output_width),
                 CV_8UC(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.ptr(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (cmyk) {
        // Adobe's inverted CMYK, as libjpeg hands it out.
        cv::Mat converted(image.size(), CV_8UC3);
        for (int y = 0; y < image.rows; ++y) {
            const unsigned char* p = image.ptr(y);
            unsigned char* q = converted.ptr(y);
            for (int x = 0; x < image.cols; ++x, p += 4, q += 3) {
                const int k = p[3];
                // Stored values are inverted, 255 meaning no ink. With k = 200, a cyan of 255
                // gives red 200, and a cyan of 0 gives 200 - (51000 >> 8) = 1.
                q[2] = static_cast<unsigned char>(k - ((255 - p[0]) * k >> 8));
                q[1] = static_cast<unsigned char>(k - ((255 - p[1]) * k >> 8));
                q[0] = static_cast<unsigned char>(k - ((255 - p[2]) * k >> 8));
            }
        }
        if (bgr)
            image = converted;
        else
            cv::cvtColor(converted, image, cv::COLOR_BGR2GRAY);
    }
    applyOrientation(orientation, image);
    out = image;
    return {};
}
#endif

}  // namespace

cv::Mat decodeJpeg(const unsigned char* data, std::size_t size, ImageColour colour) {
    cv::Mat image;
#if QUELVARO_IMAGE_JPEG
    // An empty string from readJpeg means success. The size test comes first so that the marker
    // bytes are read only when present.
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && readJpeg(nullptr, data, size, colour, image).empty()) return image;
#else
    (void)data;
    (void)size;
    (void)colour;
#endif
    return {};
}

cv::Mat readImage(const std::string& path, ImageColour colour, std::string* error) {
    cv::Mat image;
    std::string problem;
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return cv::Mat();
    };
    std::error_code ec;
    // The error-code overload reports a failed lookup as false instead of throwing; directories
    // are refused as well.
    if (!std::filesystem::is_regular_file(path, ec)) return fail("no such file");
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail("cannot be read");
    // The first bytes say what the file holds, whatever its name says.
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    // The readers start from the current position, so the probed bytes must be given back.
    std::rewind(file.get());
    if (got == sizeof head && png_sig_cmp(head, 0, sizeof head) == 0) {
        problem = readPng(file.get(), colour, image);
#if QUELVARO_IMAGE_JPEG
    } else if (got >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
        problem = readJpeg(file.get(), nullptr, 0, colour, image);
#endif
    } else {
        // libav opens the path itself, so this handle is closed first.
        file.reset();
        problem = readImageWithLibav(path, colour == ImageColour::Grey, image);
    }
    if (!problem.empty()) return fail(problem);
    if (image.empty()) return fail("holds no picture");
    // Clears any text left from an earlier call, so a non-empty error always belongs to this one.
    if (error) error->clear();
    return image;
}

}  // namespace vision
