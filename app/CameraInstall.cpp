// Puts the frame service into every world, with the tracking engine's camera
// image as the background of the AR view. The background is read in RGBA8888,
// a delivery of its own, so the light estimate's RGB888 registration (which
// follows the tracking engine's pause and resume) is left alone; a camera
// that refuses RGBA8888 is read in RGB888 while that format is delivered.
#include <cstring>
#include <memory>

#include "app/ServiceInstallers.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/render/Image.h"
#include "platform/tracking/TrackingEngine.h"

namespace app {
namespace {

class CameraBackground {
public:
    explicit CameraBackground(engine::World& world) : world_(world) {}

    const engine::Image* latest() {
        auto* tracker = world_.service<tracking::TrackingEngine>();
        if (!tracker) return nullptr;
        tracking::CameraDevice& camera = tracker->camera();
        if (!asked_) {
            asked_ = true;
            rgba_ = camera.setFrameFormat(tracking::PixelFormat::RGBA8888, true);
        }
        const tracking::CameraImage* image =
            camera.getCameraImage(rgba_ ? tracking::PixelFormat::RGBA8888 : tracking::PixelFormat::RGB888);
        if (!image || !copy(*image)) return nullptr;
        return &image_;
    }

private:
    // Copies the visible part row by row (the buffer may be wider than the image).
    bool copy(const tracking::CameraImage& in) {
        const int channels = tracking::bytesPerPixel(in.format);
        if (in.width <= 0 || in.height <= 0 || (channels != 3 && channels != 4)) return false;
        const std::size_t rowBytes = static_cast<std::size_t>(in.width) * channels;
        const std::size_t stride = in.stride > 0 ? static_cast<std::size_t>(in.stride) : rowBytes;
        if (stride < rowBytes || in.pixels.size() < stride * (in.height - 1) + rowBytes) return false;
        image_.width = in.width;
        image_.height = in.height;
        image_.format = channels == 4 ? engine::PixelFormat::Rgba8 : engine::PixelFormat::Rgb8;
        image_.pixels.resize(rowBytes * in.height);
        for (int y = 0; y < in.height; ++y)
            std::memcpy(image_.row(y), in.pixels.data() + stride * y, rowBytes);
        return true;
    }

    engine::World& world_;
    engine::Image image_;  // reused: no allocation per frame once warmed up
    bool asked_ = false;
    bool rgba_ = false;
};

}  // namespace

void installFrameService(engine::World& world, const RunOptions&) {
    engine::FrameService& frames = engine::FrameService::install(world);
    auto background = std::make_shared<CameraBackground>(world);
    frames.setBackgroundProvider([background] { return background->latest(); });
}
}  // namespace app
