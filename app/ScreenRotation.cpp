/*
 * Picks a tall, wide or unchanged shape from the requested orientation, and under auto-rotation
 * from the way the device is held, then swaps the screen's width and height if they don't fit that
 * shape. The world's Screen holds all the state, so a second call with nothing changed returns
 * false.
 */
#include "app/ScreenRotation.h"

#include <algorithm>

#include "engine/World.h"

namespace app {
namespace {

enum class Shape { Keep, Tall, Wide };

// A fixed orientation is answered without looking at the device. Only AutoRotation reaches the
// second switch, where a direction whose flag is off gives Keep, so the screen holds its last
// shape.
Shape wanted(const engine::Screen& screen, engine::DeviceOrientation device) {
    using engine::DeviceOrientation;
    using engine::ScreenOrientation;
    switch (screen.orientation) {
        case ScreenOrientation::Portrait:
        case ScreenOrientation::PortraitUpsideDown: return Shape::Tall;
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight: return Shape::Wide;
        case ScreenOrientation::AutoRotation: break;
        default: return Shape::Keep;  // a code that names no orientation changes nothing
    }
    switch (device) {
        case DeviceOrientation::Portrait: return screen.autorotateToPortrait ? Shape::Tall : Shape::Keep;
        case DeviceOrientation::PortraitUpsideDown:
            return screen.autorotateToPortraitUpsideDown ? Shape::Tall : Shape::Keep;
        case DeviceOrientation::LandscapeLeft: return screen.autorotateToLandscapeLeft ? Shape::Wide : Shape::Keep;
        case DeviceOrientation::LandscapeRight: return screen.autorotateToLandscapeRight ? Shape::Wide : Shape::Keep;
        default: return Shape::Keep;  // lying flat or unknown: the screen stays as it is
    }
}

}  // namespace

bool ScreenRotation::apply(engine::World& world) {
    engine::Screen& screen = world.screen();
    const Shape shape = wanted(screen, world.input().deviceOrientation());
    const int longSide = std::max(screen.width, screen.height), shortSide = std::min(screen.width, screen.height);
    // With 1080 x 1920, Wide gives width 1920 and then height 1080, while Tall gives 1080 again
    // and changes nothing. A square screen never changes.
    const int width = shape == Shape::Wide ? longSide : shape == Shape::Tall ? shortSide : screen.width;
    if (width == screen.width) return false;
    screen.width = width;
    screen.height = width == longSide ? shortSide : longSide;
    return true;
}

}  // namespace app
