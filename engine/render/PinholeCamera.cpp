/*
 * Builds the intrinsics and clip range of a pin-hole camera and projects world points with them.
 * The three factories all end in fromIntrinsics, where sizes and planes are clamped, and the
 * camera they return keeps its default pose until setPose is called.
 */
#include "engine/render/PinholeCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ScaleToFill.h"

namespace engine {

PinholeCamera PinholeCamera::fromFieldOfView(float verticalFovDegrees, int screenWidth, int screenHeight,
                                             float nearPlane, float farPlane) {
    float fov = std::clamp(verticalFovDegrees, 0.01f, 179.0f);
    // Half the height over the tangent of half the angle: 1000 pixels at 90 degrees give 500 / 1 =
    // 500.
    float focal = screenHeight * 0.5f / std::tan(fov * 0.5f * kDegToRad);
    return fromIntrinsics(focal, focal, screenWidth * 0.5f, screenHeight * 0.5f, screenWidth, screenHeight,
                          nearPlane, farPlane);
}

PinholeCamera PinholeCamera::fromIntrinsics(float fx, float fy, float cx, float cy, int screenWidth,
                                            int screenHeight, float nearPlane, float farPlane) {
    PinholeCamera camera;
    camera.fx_ = fx;
    camera.fy_ = fy;
    camera.cx_ = cx;
    camera.cy_ = cy;
    camera.width_ = std::max(screenWidth, 0);
    camera.height_ = std::max(screenHeight, 0);
    // A near plane at or behind the eye would let points project through it.
    camera.near_ = std::max(nearPlane, 1e-5f);
    camera.far_ = std::max(farPlane, camera.near_ * 2);
    return camera;
}

PinholeCamera PinholeCamera::fromImageIntrinsics(float fx, float fy, float cx, float cy, int imageWidth,
                                                 int imageHeight, int screenWidth, int screenHeight,
                                                 float nearPlane, float farPlane) {
    ScaleToFill fit = ScaleToFill::compute(static_cast<float>(imageWidth), static_cast<float>(imageHeight),
                                           static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    // A 100 x 100 image on a 200 x 400 screen gets scale 4 and offsetX -100, so a cx of 50 becomes
    // 50 * 4 - 100 = 100, the screen centre.
    return fromIntrinsics(fx * fit.scale, fy * fit.scale, cx * fit.scale + fit.offsetX,
                          cy * fit.scale + fit.offsetY, screenWidth, screenHeight, nearPlane, farPlane);
}

void PinholeCamera::setPose(Vec3 position, Quat rotation) {
    position_ = position;
    rotation_ = rotation.normalized();
    // Cached for toCameraSpace, so it must change together with rotation_.
    inverseRotation_ = rotation_.inverse();
}

std::optional<ProjectedPoint> PinholeCamera::project(Vec3 world) const {
    Vec3 camera = toCameraSpace(world);
    // The negated comparison also rejects a NaN depth, and it keeps the division by z in
    // cameraToPixel away from zero.
    if (!(camera.z >= near_)) return std::nullopt;
    return ProjectedPoint{cameraToPixel(camera), camera.z};
}

float PinholeCamera::verticalFovDegrees() const {
    return 2.0f * std::atan(height_ * 0.5f / fy_) * kRadToDeg;
}

}  // namespace engine
