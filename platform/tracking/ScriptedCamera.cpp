/*
 * Stands in for a camera with one stored RGB picture. setImage replaces the picture and marks the
 * converted copies stale; getCameraImage returns the picture itself for RGB888 and builds another
 * format on first request, keeping it until the picture changes. A format yields an image only
 * after setFrameFormat enabled it and while a picture is set. The returned pointers refer to the
 * camera's own buffers, so later changes of the picture show through them.
 */
#include "platform/tracking/ScriptedCamera.h"

#include <stdexcept>
#include <string>

namespace tracking {

// Formats not listed here are refused until setFormatSupported allows them, and no format starts
// enabled.
ScriptedCamera::ScriptedCamera() {
    supported_[index(PixelFormat::RGB888)] = true;
    supported_[index(PixelFormat::RGBA8888)] = true;
    supported_[index(PixelFormat::Grayscale)] = true;
    focusSupported_.fill(true);
}

bool ScriptedCamera::setFrameFormat(PixelFormat format, bool enabled) {
    if (!supported_[index(format)]) return false;
    enabled_[index(format)] = enabled;
    return true;
}

const CameraImage* ScriptedCamera::getCameraImage(PixelFormat format) {
    const std::size_t i = index(format);
    if (!enabled_[i] || !hasImage()) return nullptr;
    if (format == PixelFormat::RGB888) return &rgb_;
    if (!convertedValid_[i]) {
        CameraImage& out = converted_[i];
        const int bpp = bytesPerPixel(format);
        out.format = format;
        out.width = out.bufferWidth = rgb_.width;
        out.height = out.bufferHeight = rgb_.height;
        // Rows are packed without padding: a picture 4 pixels wide has a stride of 16 bytes in
        // RGBA8888 and 4 in Grayscale.
        out.stride = rgb_.width * bpp;
        const std::size_t count = static_cast<std::size_t>(rgb_.width) * rgb_.height;
        out.pixels.resize(count * bpp);
        for (std::size_t p = 0; p < count; ++p) {
            const std::uint8_t* s = &rgb_.pixels[p * 3];
            std::uint8_t* d = &out.pixels[p * bpp];
            if (format == PixelFormat::Grayscale) {
                // The weights add up to 1000 and the 500 rounds to nearest. Pure red gives (255 *
                // 299 + 500) / 1000 = 76; white gives 255500 / 1000 = 255, so the result fits the
                // byte.
                d[0] = static_cast<std::uint8_t>((s[0] * 299 + s[1] * 587 + s[2] * 114 + 500) / 1000);
            } else {
                d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
            }
        }
        convertedValid_[i] = true;
    }
    return &converted_[i];
}

bool ScriptedCamera::setFocusMode(FocusMode mode) {
    focusRequests_.push_back(mode);
    // A refused mode leaves the current focus mode as it was.
    if (!focusSupported_[static_cast<std::size_t>(mode)]) return false;
    focusMode_ = mode;
    return true;
}

void ScriptedCamera::setImage(int width, int height, std::vector<std::uint8_t> rgb) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("camera image size must be positive, got " + std::to_string(width) + " x " +
                                    std::to_string(height));
    // Both checks come before any member changes, so a rejected picture leaves the previous one in
    // use. A 2 x 2 picture needs 12 bytes.
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3)
        throw std::invalid_argument("camera image of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " needs " + std::to_string(static_cast<std::size_t>(width) * height * 3) +
                                    " bytes, got " + std::to_string(rgb.size()));
    rgb_.format = PixelFormat::RGB888;
    rgb_.width = rgb_.bufferWidth = width;
    rgb_.height = rgb_.bufferHeight = height;
    rgb_.stride = width * 3;
    rgb_.pixels = std::move(rgb);
    // Only the flags are reset; the converted buffers keep their memory and are refilled on the
    // next request.
    convertedValid_.fill(false);
}

void ScriptedCamera::setUniformImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Checked here as well as in setImage because the buffer is sized first, and a negative number
    // would turn into a huge size_t.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("camera image size must be positive, got " + std::to_string(width) + " x " +
                                    std::to_string(height));
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    setImage(width, height, std::move(rgb));
}

void ScriptedCamera::clearImage() {
    // Enabled formats stay enabled, so a later setImage delivers again without another
    // setFrameFormat.
    rgb_ = CameraImage{};
    convertedValid_.fill(false);
}

void ScriptedCamera::setFormatSupported(PixelFormat format, bool supported) {
    supported_[index(format)] = supported;
    // Supporting the format again does not bring this back; it must be enabled anew.
    if (!supported) enabled_[index(format)] = false;
}

void ScriptedCamera::setFocusModeSupported(FocusMode mode, bool supported) {
    focusSupported_[static_cast<std::size_t>(mode)] = supported;
}

}  // namespace tracking
