// The window's events as the phone's input: mouse and one touch finger as
// the finger, mapped through the window's and the canvas's letterboxes at
// any window size; keys by name, Tab turns the phone, Esc and closing quit.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include "app/live/WindowInput.h"
#include "engine/World.h"

namespace {

using app::live::Letterbox;
using app::live::WindowInput;

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

struct WindowInputTest : ::testing::Test {
    engine::World world;
    WindowInput input;
    WindowInputTest() {
        world.screen().width = 1080;  // a portrait phone: a 405 x 720 strip in the 1280 x 720 canvas
        world.screen().height = 1920;
        // The user made the window 640 x 720: the canvas fills its width, 360 high, 180 down.
        input.setGeometry({640, 720}, {1280, 720}, Letterbox::fit({1080, 1920}, {1280, 720}));
    }
    engine::Vec2 step(const SDL_Event& e) {
        EXPECT_TRUE(input.handle(e, world));
        world.frame();
        return world.input().pointerPosition();
    }
};

TEST_F(WindowInputTest, MouseAndOneFingerAreTheFingerThroughBothLetterboxes) {
    // The window's centre is the screen's centre (engine y runs up from the bottom).
    engine::Vec2 p = step(mouse(SDL_MOUSEBUTTONDOWN, 319, 359));
    EXPECT_TRUE(world.input().pointerDown());
    EXPECT_NEAR(p.x, 540, 2);
    EXPECT_NEAR(p.y, 960, 6);
    // Dragged off the phone's screen (left of it and above the canvas): it stays at the corner.
    p = step(mouse(SDL_MOUSEMOTION, 0, 100));
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 1920, 1e-3);
    step(mouse(SDL_MOUSEBUTTONUP, 0, 100));
    EXPECT_TRUE(world.input().pointerUp());

    // A press on the black bars is no touch.
    step(mouse(SDL_MOUSEBUTTONDOWN, 20, 359));
    EXPECT_FALSE(world.input().pointerDown());
    step(mouse(SDL_MOUSEBUTTONUP, 20, 359));
    EXPECT_FALSE(world.input().pointerUp());

    // A finger at the screen's top-left corner; a second finger is ignored.
    p = step(finger(SDL_FINGERDOWN, 7, (220.5f + 1) / 640, (180.0f + 1) / 720));
    EXPECT_TRUE(world.input().pointerDown());
    EXPECT_LT(p.x, 20);
    EXPECT_GT(p.y, 1900);
    step(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    EXPECT_FALSE(world.input().pointerDown());
    step(finger(SDL_FINGERUP, 8, 0.5f, 0.5f));
    EXPECT_FALSE(world.input().pointerUp());
    step(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_TRUE(world.input().pointerUp());
}

TEST_F(WindowInputTest, KeysByNameTabTurnsThePhoneEscAndClosingQuit) {
    step(key(SDLK_m));
    EXPECT_TRUE(world.input().getKeyDown("m"));
    step(key(SDLK_7));
    EXPECT_TRUE(world.input().getKeyDown("7"));
    step(key(SDLK_SPACE));
    EXPECT_TRUE(world.input().getKeyDown("space"));
    step(key(SDLK_TAB));
    EXPECT_EQ(world.input().deviceOrientation(), engine::DeviceOrientation::LandscapeLeft);
    step(key(SDLK_TAB));
    EXPECT_EQ(world.input().deviceOrientation(), engine::DeviceOrientation::Portrait);
    EXPECT_EQ(WindowInput::keyName(SDLK_F1), "");

    EXPECT_FALSE(input.handle(key(SDLK_ESCAPE), world));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.handle(quit, world));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(input.handle(close, world));
}

}  // namespace
#endif
