// The screen turns as the phone's system turns it: portrait and landscape
// requests fix its shape, auto-rotation follows the device within the
// autorotate flags, and a device lying flat leaves it as it is.
#include <gtest/gtest.h>

#include "app/ScreenRotation.h"
#include "engine/World.h"

namespace {

using engine::DeviceOrientation;
using engine::ScreenOrientation;

TEST(ScreenRotation, RequestedOrientationAndDeviceDecideTheShape) {
    struct Case {
        ScreenOrientation requested;
        DeviceOrientation device;
        bool startWide;
        bool wide;
    };
    const Case cases[] = {
        {ScreenOrientation::Portrait, DeviceOrientation::LandscapeLeft, true, false},
        {ScreenOrientation::LandscapeRight, DeviceOrientation::Portrait, false, true},
        {ScreenOrientation::AutoRotation, DeviceOrientation::LandscapeLeft, false, true},
        {ScreenOrientation::AutoRotation, DeviceOrientation::LandscapeRight, false, true},
        {ScreenOrientation::AutoRotation, DeviceOrientation::Portrait, true, false},
        {ScreenOrientation::AutoRotation, DeviceOrientation::PortraitUpsideDown, true, false},
        {ScreenOrientation::AutoRotation, DeviceOrientation::FaceUp, true, true},
        {ScreenOrientation::AutoRotation, DeviceOrientation::FaceDown, false, false},
        {ScreenOrientation::AutoRotation, DeviceOrientation::Unknown, true, true},
        // A code that names no orientation changes nothing.
        {static_cast<ScreenOrientation>(7), DeviceOrientation::LandscapeLeft, false, false},
    };
    for (const Case& c : cases) {
        engine::World world;
        world.screen().width = c.startWide ? 1920 : 1080;
        world.screen().height = c.startWide ? 1080 : 1920;
        world.screen().orientation = c.requested;
        world.input().setDeviceOrientation(c.device);
        world.input().sample();
        app::ScreenRotation::apply(world);
        const bool wide = world.screen().width > world.screen().height;
        EXPECT_EQ(wide, c.wide) << static_cast<int>(c.requested) << " " << static_cast<int>(c.device);
        EXPECT_EQ(std::max(world.screen().width, world.screen().height), 1920);
        EXPECT_EQ(std::min(world.screen().width, world.screen().height), 1080);
    }

    // Auto-rotation stays upright when the player setting forbids landscape.
    engine::World world;
    world.screen().orientation = ScreenOrientation::AutoRotation;
    world.screen().autorotateToLandscapeLeft = false;
    world.input().setDeviceOrientation(DeviceOrientation::LandscapeLeft);
    world.input().sample();
    EXPECT_FALSE(app::ScreenRotation::apply(world));
    EXPECT_LT(world.screen().width, world.screen().height);
}

}  // namespace
