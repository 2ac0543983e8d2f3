/*
 * Decides at each draw step whether the world needs drawing, and at what scale, then passes the
 * finished frame to the listeners that are due. Requests and due listeners force full size;
 * continuous drawing alone may use a smaller scale. Each path ends in draw(), which records the
 * frame number, scale and screen size that drawnThisFrame() and readPixels() later rely on.
 */
#include "engine/render/FrameService.h"

#include <algorithm>
#include <cstring>

#include "engine/DebugLog.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/render/gl/GlContext.h"

namespace engine {

FrameService::FrameService(World& world, const std::string& fontPath) : world_(world), scene_(fontPath) {
    // The handler captures this, so the service must stay at one address; install() creates it on
    // the heap.
    scene_.setErrorHandler([this](const std::string& text) { world_.log().error("frame renderer: " + text); });
}

std::string FrameService::checkGpu() { return gl::GlContext::check(); }

FrameService& FrameService::install(World& world, const std::string& fontPath) {
    auto service = std::make_shared<FrameService>(world, fontPath);
    FrameService* raw = service.get();
    world.setService(service);
    World* w = &world;
    // A service replaced by a later install stops drawing.
    world.addStage(FrameStage::Draw, [w, service] {
        if (w->service<FrameService>() == service.get()) service->drawStep();
    });
    return *raw;
}

void FrameService::addFrameListener(FrameListener listener, int every) {
    listeners_.push_back({std::move(listener), std::max(1, every), 0});
}

void FrameService::setContinuousFit(int width, int height) {
    fitWidth_ = std::max(0, width);
    fitHeight_ = std::max(0, height);
}

float FrameService::continuousScale() const {
    const Screen& screen = world_.screen();
    if (fitWidth_ <= 0 || fitHeight_ <= 0 || screen.width <= 0 || screen.height <= 0) return 1;
    // The tighter side wins: a 1080 x 1920 screen in 540 x 540 gives min(0.5, 0.28125) = 0.28125.
    const double scale = std::min(static_cast<double>(fitWidth_) / screen.width,
                                  static_cast<double>(fitHeight_) / screen.height);
    return static_cast<float>(std::min(1.0, scale));
}

void FrameService::drawStep() {
    bool wanted = requested_;  // at full size
    for (const Listener& l : listeners_) wanted = wanted || l.countdown == 0;
    if (wanted) drawNow();
    else if (continuous_) draw(continuousScale());
    // Cleared before the listeners run, so a request made inside one holds for the next step.
    requested_ = false;
    const std::int64_t frameNumber = world_.time().frameCount;
    for (Listener& l : listeners_) {
        if (l.countdown == 0) {
            l.call(frame(), frameNumber);
            // With every = 3 the count goes 3, 2 in this step, then 1, then 0, so the listener
            // runs at steps 0, 3, 6.
            l.countdown = l.every;
        }
        --l.countdown;
    }
}

void FrameService::drawNow() { draw(1); }

void FrameService::draw(float scale) {
    const Image* background = background_ ? background_() : nullptr;
    scene_.draw(world_, background, scale);
    ++drawn_;
    drawnFrame_ = world_.time().frameCount;
    fullSize_ = scale >= 1;
    screenWidth_ = world_.screen().width;
    screenHeight_ = world_.screen().height;
}

bool FrameService::drawnThisFrame() const {
    return drawn_ > 0 && fullSize_ && drawnFrame_ == world_.time().frameCount;
}

Image FrameService::readPixels(int x, int y, int width, int height) {
    Image out = Image::create(std::max(0, width), std::max(0, height), PixelFormat::Rgb8);
    if (out.empty() || !hasFrame()) return out;
    // This draws the world as it is now, which may have moved on since the smaller frame.
    if (!fullSize_) drawNow();
    const FrameBuffer& f = frame();
    // Row r of the output (top first) is screen row y + height - 1 - r from
    // the bottom, that is frame row f.height() - y - height + r from the top.
    for (int r = 0; r < height; ++r) {
        // With a frame 100 high, y = 10 and height = 20, output rows 0 to 19 read frame rows 70 to
        // 89.
        const int frameRow = f.height() - y - height + r;
        if (frameRow < 0 || frameRow >= f.height()) continue;
        // Clips to the frame: x = -5 and width = 10 copy frame columns 0 to 4 into output columns
        // 5 to 9.
        const int x0 = std::max(0, x), x1 = std::min(f.width(), x + width);
        if (x0 >= x1) continue;
        std::memcpy(out.row(r) + static_cast<std::size_t>(x0 - x) * 3, f.pixel(x0, frameRow),
                    static_cast<std::size_t>(x1 - x0) * 3);
    }
    return out;
}

}  // namespace engine
