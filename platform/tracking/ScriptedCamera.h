// The camera device of the scripted tracking backend: a picture set by a test
// or the runner's `camera` command stands for every following camera frame.
// Formats and focus modes it refuses can be set, so refusals can be tested.
#pragma once

#include <array>
#include <vector>

#include "platform/tracking/CameraDevice.h"

namespace tracking {

class ScriptedCamera : public CameraDevice {
public:
    ScriptedCamera();

    bool setFrameFormat(PixelFormat format, bool enabled) override;
    const CameraImage* getCameraImage(PixelFormat format) override;
    bool setFocusMode(FocusMode mode) override;
    FocusMode focusMode() const override { return focusMode_; }

    // The picture of the following frames, as RGB888 pixels (width*height*3 bytes).
    void setImage(int width, int height, std::vector<std::uint8_t> rgb);
    void setUniformImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void clearImage();
    bool hasImage() const { return rgb_.width > 0; }

    void setFormatSupported(PixelFormat format, bool supported);
    void setFocusModeSupported(FocusMode mode, bool supported);
    bool formatEnabled(PixelFormat format) const { return enabled_[index(format)]; }
    // Every focus mode asked for, accepted or not, in order.
    const std::vector<FocusMode>& focusRequests() const { return focusRequests_; }

private:
    static std::size_t index(PixelFormat f) { return static_cast<std::size_t>(f); }
    static constexpr std::size_t kFormats = 6;

    CameraImage rgb_;                            // the scripted picture
    std::array<CameraImage, kFormats> converted_;  // other formats, made on first request
    std::array<bool, kFormats> convertedValid_{};
    std::array<bool, kFormats> supported_{};
    std::array<bool, kFormats> enabled_{};
    std::array<bool, 5> focusSupported_{};
    FocusMode focusMode_ = FocusMode::Normal;
    std::vector<FocusMode> focusRequests_;
};

}  // namespace tracking
