/*
 * Maps pixel formats and focus modes to their names, and pixel formats to their size in bytes.
 */
#include "platform/tracking/CameraDevice.h"

namespace tracking {

// Without a default case, compilers can warn when a new format is not handled here.
std::string_view pixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB565: return "RGB565";
        case PixelFormat::RGB888: return "RGB888";
        case PixelFormat::Grayscale: return "GRAYSCALE";
        case PixelFormat::YUV: return "YUV";
        case PixelFormat::RGBA8888: return "RGBA8888";
        case PixelFormat::Unknown: break;
    }
    return "UNKNOWN_FORMAT";
}

// YUV and Unknown give 0, so check before dividing by the result. A row of 640 RGB565 pixels holds
// 1280 bytes, and stride may be larger.
int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB565: return 2;
        case PixelFormat::RGB888: return 3;
        case PixelFormat::Grayscale: return 1;
        case PixelFormat::RGBA8888: return 4;
        default: return 0;
    }
}

std::string_view focusModeName(FocusMode mode) {
    switch (mode) {
        case FocusMode::Normal: return "FOCUS_MODE_NORMAL";
        case FocusMode::TriggerAuto: return "FOCUS_MODE_TRIGGERAUTO";
        case FocusMode::ContinuousAuto: return "FOCUS_MODE_CONTINUOUSAUTO";
        case FocusMode::Infinity: return "FOCUS_MODE_INFINITY";
        case FocusMode::Macro: return "FOCUS_MODE_MACRO";
    }
    // Reached only by values outside the enum.
    return "FOCUS_MODE_NORMAL";
}

}  // namespace tracking
