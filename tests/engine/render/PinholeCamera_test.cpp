#include "engine/render/PinholeCamera.h"

#include <gtest/gtest.h>

#include "engine/render/ScaleToFill.h"

namespace engine {
namespace {

TEST(PinholeCamera, ProjectsKnownPointsOfAnUnrotatedCamera) {
    // 90 degrees vertical on 800x600: focal length 300 px, centre (400, 300).
    PinholeCamera camera = PinholeCamera::fromFieldOfView(90, 800, 600);
    EXPECT_NEAR(camera.fy(), 300, 1e-3);
    EXPECT_NEAR(camera.fx(), 300, 1e-3);
    EXPECT_NEAR(camera.verticalFovDegrees(), 90, 1e-3);
    struct Case {
        Vec3 world;
        Vec2 pixel;
    };
    const Case cases[] = {
        {{0, 0, 5}, {400, 300}},   // on the view axis: screen centre
        {{0, 1, 1}, {400, 0}},     // top edge of the field of view
        {{0, -2, 2}, {400, 600}},  // bottom edge
        {{1, 0, 1}, {700, 300}},   // x right
        {{-1, 1, 2}, {250, 150}},  // up-left, farther
    };
    for (const Case& c : cases) {
        auto projected = camera.project(c.world);
        ASSERT_TRUE(projected.has_value());
        EXPECT_NEAR(projected->pixel.x, c.pixel.x, 1e-3) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(projected->pixel.y, c.pixel.y, 1e-3) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(projected->depth, c.world.z, 1e-4);
    }
}

TEST(PinholeCamera, PoseMovesAndTurnsTheView) {
    PinholeCamera camera = PinholeCamera::fromFieldOfView(90, 800, 600);
    // Turned 90 degrees about y: the camera looks along world +x.
    camera.setPose({1, 2, 3}, Quat::euler(0, 90, 0));
    auto ahead = camera.project({1 + 4, 2, 3});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_NEAR(ahead->pixel.x, 400, 1e-3);
    EXPECT_NEAR(ahead->pixel.y, 300, 1e-3);
    EXPECT_NEAR(ahead->depth, 4, 1e-4);
    // World -z is then on the camera's right (left-handed, y up).
    auto right = camera.project({1 + 2, 2, 3 - 2});
    ASSERT_TRUE(right.has_value());
    EXPECT_NEAR(right->pixel.x, 700, 1e-2);
}

TEST(PinholeCamera, PointsBehindOrBeforeTheNearPlaneDoNotProject) {
    PinholeCamera camera = PinholeCamera::fromFieldOfView(60, 640, 480, 0.1f, 100);
    EXPECT_FALSE(camera.project({0, 0, -1}).has_value());
    EXPECT_FALSE(camera.project({0, 0, 0}).has_value());
    EXPECT_FALSE(camera.project({0, 0, 0.05f}).has_value());
    EXPECT_TRUE(camera.project({0, 0, 0.1f}).has_value());
}

TEST(PinholeCamera, ImageIntrinsicsFollowTheScaleToFillBackground) {
    // A 640x480 camera image on a 1280x720 screen is scaled by 2 and shifted
    // up by 120 px; a point seen at image pixel (u, v) must land where the
    // background draws that pixel.
    const float fx = 500, fy = 510, cx = 322, cy = 241;
    PinholeCamera camera = PinholeCamera::fromImageIntrinsics(fx, fy, cx, cy, 640, 480, 1280, 720);
    ScaleToFill fit = ScaleToFill::compute(640, 480, 1280, 720);
    EXPECT_FLOAT_EQ(fit.scale, 2);
    EXPECT_FLOAT_EQ(fit.offsetX, 0);
    EXPECT_FLOAT_EQ(fit.offsetY, -120);
    const Vec3 point{0.3f, -0.2f, 2};
    const float imageU = cx + fx * point.x / point.z, imageV = cy - fy * point.y / point.z;
    auto projected = camera.project(point);
    ASSERT_TRUE(projected.has_value());
    EXPECT_NEAR(projected->pixel.x, imageU * fit.scale + fit.offsetX, 1e-2);
    EXPECT_NEAR(projected->pixel.y, imageV * fit.scale + fit.offsetY, 1e-2);
}

}  // namespace
}  // namespace engine
