// The AR camera as a pin-hole model: a world pose plus intrinsics (focal
// lengths and principal point in screen pixels). Projects world points to
// screen pixels: x right, y down, origin at the top-left corner; pixel (i, j)
// covers [i, i+1) x [j, j+1), so its centre is (i + 0.5, j + 0.5).
// Camera space is left-handed: x right, y up, z forward (the view direction).
// GlRenderer draws 3D geometry through it; the scene graph sets its pose.
#pragma once

#include <optional>

#include "engine/Math.h"

namespace engine {

struct ProjectedPoint {
    Vec2 pixel;
    float depth = 0;  // distance along the view axis (camera-space z)
};

class PinholeCamera {
public:
    PinholeCamera() = default;

    // Square pixels, principal point at the screen centre.
    static PinholeCamera fromFieldOfView(float verticalFovDegrees, int screenWidth, int screenHeight,
                                         float nearPlane = 0.01f, float farPlane = 1000.0f);
    // Intrinsics already in screen pixels (same pixel convention as above; a
    // principal point from a convention with pixel centres on integers needs +0.5).
    static PinholeCamera fromIntrinsics(float fx, float fy, float cx, float cy, int screenWidth, int screenHeight,
                                        float nearPlane = 0.01f, float farPlane = 1000.0f);
    // Intrinsics of the camera image (its own pixels), mapped onto the screen
    // the way the background image is drawn: scaled to fill and centred.
    static PinholeCamera fromImageIntrinsics(float fx, float fy, float cx, float cy, int imageWidth,
                                             int imageHeight, int screenWidth, int screenHeight,
                                             float nearPlane = 0.01f, float farPlane = 1000.0f);

    void setPose(Vec3 position, Quat rotation);

    Vec3 toCameraSpace(Vec3 world) const { return inverseRotation_ * (world - position_); }
    // Only meaningful for z > 0.
    Vec2 cameraToPixel(Vec3 camera) const {
        return {cx_ + fx_ * camera.x / camera.z, cy_ - fy_ * camera.y / camera.z};
    }
    // Empty when the point lies in front of the near plane (or behind the camera).
    std::optional<ProjectedPoint> project(Vec3 world) const;

    Vec3 position() const { return position_; }
    Quat rotation() const { return rotation_; }
    float fx() const { return fx_; }
    float fy() const { return fy_; }
    float cx() const { return cx_; }
    float cy() const { return cy_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    float nearPlane() const { return near_; }
    float farPlane() const { return far_; }
    float verticalFovDegrees() const;

private:
    Vec3 position_{};
    Quat rotation_{};
    Quat inverseRotation_{};
    float fx_ = 1, fy_ = 1, cx_ = 0, cy_ = 0;
    int width_ = 0, height_ = 0;
    float near_ = 0.01f, far_ = 1000.0f;
};

}  // namespace engine
