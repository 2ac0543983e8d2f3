// The app in a desktop window (SDL2 with an OpenGL ES 3 context): shows
// each composed frame letterboxed into the window, whatever size the user
// gives it, and hands the window's events to WindowInput, which turns them
// into the phone's input. Uses SDL's video and events only, so SDL's audio
// can be opened beside it. Called by the live loop after each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/live/LiveWindow.h"
#include "app/live/WindowInput.h"

struct SDL_Window;

namespace engine {
class World;
namespace gl {
class GlProgram;
}
}  // namespace engine

namespace app::live {

class WindowView : public LiveWindow {
public:
    // "" when a window can be opened here, else why not.
    static std::string checkDisplay();

    explicit WindowView(std::string title);
    ~WindowView() override;
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Shows the canvas and hands the input that came since to the world;
    // false once the user asked to quit (or the window cannot be shown).
    bool show(const FrameCanvas& canvas, engine::World& world) override;
    HeldKey hold(const FrameCanvas& canvas, double seconds) override;
    bool takeFolderRequest() override { return input_.takeFolderRequest(); }

private:
    bool open(const FrameCanvas& canvas);
    void present(const FrameCanvas& canvas);

    std::string title_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<engine::gl::GlProgram> program_;  // checked when built
    unsigned texture_ = 0, vao_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool failed_ = false;
    WindowInput input_;
    // A finger lifted while the picture was held: the world hears it at the
    // next frame, so no press is left down across a replay.
    std::vector<SDL_Event> liftedWhileHeld_;
};

}  // namespace app::live
