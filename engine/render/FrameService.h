// The frame of one world (a world service): owns the SceneRenderer and its
// frame buffer and draws the world in the frame's draw step, but only when
// something wants that frame (a requested frame such as a photo, frame
// listeners such as the runner's frame output, or continuous drawing for a
// window), so headless runs cost nothing. Reading pixels reads the last drawn
// frame. The camera image behind the scene comes from a provider that the
// app installs, so the engine needs no platform class.
//
//   auto& frames = engine::FrameService::install(world);
//   frames.requestFrame();  // this frame's draw step draws
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FontRenderer.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class World;

class FrameService {
public:
    // The latest camera image, or nullptr when there is none.
    using BackgroundProvider = std::function<const Image*()>;
    // Called with each frame drawn for it and the world's frame number.
    using FrameListener = std::function<void(const FrameBuffer& frame, std::int64_t frameNumber)>;

    explicit FrameService(World& world, const std::string& fontPath = defaultFontPath());

    // "" when frames can be drawn here, else what is missing (the EGL
    // display or the GLES 3 context). Makes the process's GL context.
    static std::string checkGpu();

    // Makes a frame service the world's service and hooks it into the draw step.
    static FrameService& install(World& world, const std::string& fontPath = defaultFontPath());

    void setBackgroundProvider(BackgroundProvider provider) { background_ = std::move(provider); }
    // The next draw step draws, once.
    void requestFrame() { requested_ = true; }
    // Every draw step draws (a window showing the app).
    void setContinuous(bool on) { continuous_ = on; }
    // Frames drawn only because drawing is continuous are drawn at the
    // largest scale at which the screen fits in width x height (never above
    // the screen's own size): a recording or a window that shows the screen
    // smaller gets the same picture for a fraction of the pixels. Requested
    // frames and listeners' frames keep the screen's size. 0 x 0: full size.
    void setContinuousFit(int width, int height);
    // A listener of every `every`-th frame from now on; those frames are drawn.
    void addFrameListener(FrameListener listener, int every = 1);

    // Frame step 10: draws when this frame is wanted.
    void drawStep();
    // Draws the world as it is now, whatever wants it, at the screen's size.
    void drawNow();

    bool hasFrame() const { return drawn_ > 0; }
    // Whether the last drawn frame is the world's current (or just ended)
    // frame, drawn at the screen's full size.
    bool drawnThisFrame() const;
    std::int64_t framesDrawn() const { return drawn_; }
    const FrameBuffer& frame() const { return scene_.frame(); }
    // The size of the screen the last frame shows (the frame itself may be smaller).
    int frameScreenWidth() const { return screenWidth_; }
    int frameScreenHeight() const { return screenHeight_; }
    SceneRenderer& sceneRenderer() { return scene_; }

    // The screen rectangle with its bottom-left corner at (x, y) (y up, like
    // screen and pointer coordinates) of the last drawn frame, as an upright
    // Rgb8 image of width x height; pixels outside that frame are black. A
    // frame drawn smaller than the screen is drawn again at full size first.
    Image readPixels(int x, int y, int width, int height);

private:
    void draw(float scale);
    float continuousScale() const;

    struct Listener {
        FrameListener call;
        int every = 1;
        std::int64_t countdown = 0;  // frames until its next due frame
    };

    World& world_;
    SceneRenderer scene_;
    BackgroundProvider background_;
    std::vector<Listener> listeners_;
    bool requested_ = false;
    bool continuous_ = false;
    int fitWidth_ = 0, fitHeight_ = 0;
    bool fullSize_ = false;  // the last frame was drawn at the screen's size
    int screenWidth_ = 0, screenHeight_ = 0;
    std::int64_t drawn_ = 0;
    std::int64_t drawnFrame_ = -1;  // the world's frame number at the last draw
};

}  // namespace engine
