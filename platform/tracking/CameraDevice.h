// The phone camera as the tracking engine exposes it: which pixel formats it
// also delivers each frame in, the latest image in such a format, and its
// focus mode. Implemented by each tracking backend (scripted, video).
// Used by the light estimate and the focus controller.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tracking {

enum class PixelFormat { Unknown, RGB565, RGB888, Grayscale, YUV, RGBA8888 };

// "UNKNOWN_FORMAT", "RGB565", "RGB888", "GRAYSCALE", "YUV", "RGBA8888".
std::string_view pixelFormatName(PixelFormat format);
int bytesPerPixel(PixelFormat format);  // 0 for formats without whole-byte pixels

enum class FocusMode { Normal, TriggerAuto, ContinuousAuto, Infinity, Macro };

// "FOCUS_MODE_NORMAL", "FOCUS_MODE_TRIGGERAUTO", "FOCUS_MODE_CONTINUOUSAUTO", ...
std::string_view focusModeName(FocusMode mode);

// One camera frame in one pixel format. Rows are `stride` bytes apart; the
// buffer may be larger than the visible image.
struct CameraImage {
    PixelFormat format = PixelFormat::Unknown;
    int width = 0;
    int height = 0;
    int bufferWidth = 0;
    int bufferHeight = 0;
    int stride = 0;
    std::vector<std::uint8_t> pixels;
};

class CameraDevice {
public:
    virtual ~CameraDevice() = default;
    // Asks the camera to deliver (or stop delivering) frames also in `format`;
    // answers whether it could.
    virtual bool setFrameFormat(PixelFormat format, bool enabled) = 0;
    // The latest frame in `format`, or nullptr when that format is not being
    // delivered or no frame has arrived. Valid until the next frame.
    virtual const CameraImage* getCameraImage(PixelFormat format) = 0;
    // Answers whether the camera accepted the mode; a refused mode leaves the current one.
    virtual bool setFocusMode(FocusMode mode) = 0;
    virtual FocusMode focusMode() const = 0;
};

}  // namespace tracking
