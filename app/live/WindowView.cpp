#include "app/live/WindowView.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <cstdlib>
#include <iostream>

#include "app/live/FrameCanvas.h"
#include "engine/World.h"
#include "engine/render/gl/GlProgram.h"

namespace app::live {
namespace {

// The canvas is BGR (as the recording takes it): the shader swaps it back.
constexpr const char* kVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uFrame, vUv).bgr, 1.0); }
)";

// SDL's video, once per process; its audio is someone else's.
std::string initVideo() {
    static std::string error;
    static bool tried = false;
    // Set before the attempt, so a failed start is remembered: later calls return the same text
    // instead of trying again. An empty string means success.
    if (!tried) {
        tried = true;
        // EGL for the window too, so the window's context and the frame
        // renderer's surfaceless one switch through the same EGL.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) error = SDL_GetError();
    }
    return error;
}

// The window opens as large as the desktop leaves room for (nine tenths of
// it), in the canvas's shape: a portrait phone screen then fills its height
// and a landscape one its width, not a small picture in a black window.
cv::Size openingSize(cv::Size canvas) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return canvas;
    return Letterbox::fit(canvas, {usable.w * 9 / 10, usable.h * 9 / 10}).area().size();
}

}  // namespace

std::string WindowView::checkDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset, and either one is enough. Testing this
    // first leaves SDL untouched when there is no display.
    if (!(display && *display) && !(wayland && *wayland))
        return "no display to open a window on ($DISPLAY is not set); run without --window, or under xvfb-run";
    if (std::string error = initVideo(); !error.empty()) return "SDL cannot open the display: " + error;
    return {};
}

WindowView::WindowView(std::string title) : title_(std::move(title)) {}

WindowView::~WindowView() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_MakeCurrent(window_, context_);
        glDeleteTextures(1, &texture_);
        glDeleteVertexArrays(1, &vao_);
        program_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
}

bool WindowView::open(const FrameCanvas& canvas) {
    if (std::string error = initVideo(); !error.empty()) {
        std::cerr << "window: " << error << "\n";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const cv::Size size = openingSize(canvas.size());
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::cerr << "window: " << SDL_GetError() << "\n";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::cerr << "window: no GLES 3 context: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the live loop paces the frames
    program_ = std::make_unique<engine::gl::GlProgram>();
    if (std::string error; !program_->build(kVertex, kFragment, error)) {
        std::cerr << "window: " << error << "\n";
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void WindowView::present(const FrameCanvas& canvas) {
    // The frame renderer made its own context current since; SDL remembers
    // its own as current and would skip the switch, so it lets go first.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_MakeCurrent(window_, context_);
    const cv::Mat& image = canvas.image();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.step / image.elemSize()));
    if (textureWidth_ != image.cols || textureHeight_ != image.rows) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, image.cols, image.rows, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data);
        textureWidth_ = image.cols;
        textureHeight_ = image.rows;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.cols, image.rows, GL_RGB, GL_UNSIGNED_BYTE, image.data);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The canvas keeps its shape in any window: black bars on the long sides.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const Letterbox fit = Letterbox::fit(canvas.size(), {w, h});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const cv::Rect& a = fit.area();
    glViewport(a.x, h - a.y - a.height, a.width, a.height);
    glUseProgram(program_->id());
    glUniform1i(program_->uniform("uFrame"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    SDL_GL_SwapWindow(window_);
}

bool WindowView::show(const FrameCanvas& canvas, engine::World& world) {
    if (failed_) return false;
    if (!window_ && !open(canvas)) {
        failed_ = true;
        return false;
    }
    present(canvas);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    input_.setGeometry({w, h}, canvas.size(), canvas.layout());
    // Stays false after a quit event. handle() stands left of the &&, so the events behind it are
    // still delivered.
    bool keepGoing = true;
    // Older than anything still in SDL's queue, so these go first, and only after the geometry is
    // set.
    for (const SDL_Event& lifted : liftedWhileHeld_) input_.handle(lifted, world);
    liftedWhileHeld_.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) keepGoing = input_.handle(event, world) && keepGoing;
    return keepGoing;
}

LiveWindow::HeldKey WindowView::hold(const FrameCanvas& canvas, double seconds) {
    if (failed_ || (!window_ && !open(canvas))) return HeldKey::Quit;
    present(canvas);
    const Uint32 until = SDL_GetTicks() + static_cast<Uint32>(seconds * 1000);
    SDL_Event e;
    for (;;) {
        const int left = static_cast<int>(until - SDL_GetTicks());
        if (left <= 0 || !SDL_WaitEventTimeout(&e, left)) return HeldKey::None;
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            return HeldKey::Quit;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_ESCAPE) return HeldKey::Quit;
            if (e.key.keysym.sym == SDLK_r) return HeldKey::Replay;
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) return HeldKey::Accept;
        }
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && heldButton_.area() > 0) {
            // Window pixels to canvas pixels: the canvas is letterboxed into the window.
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            const Letterbox fit = Letterbox::fit(canvas.size(), {w, h});
            cv::Point2d inCanvas;
            if (fit.toScreen({e.button.x + 0.5, e.button.y + 0.5}, inCanvas) &&
                heldButton_.contains(cv::Point(static_cast<int>(inCanvas.x), static_cast<int>(inCanvas.y))))
                return HeldKey::Accept;
        }
        if (e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP) liftedWhileHeld_.push_back(e);
        // A resized or uncovered window shows the picture again.
        if (e.type == SDL_WINDOWEVENT) present(canvas);
    }
}

}  // namespace app::live
