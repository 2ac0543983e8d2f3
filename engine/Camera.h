// A camera of the scene: a pin-hole view from its node's world pose, with a
// vertical field of view, clip planes and the colour behind everything. The
// AR camera (arCamera) also draws the phone camera's image as background.
// The frame renderer draws through the AR camera, or the first enabled camera
// when none is marked; it draws every layer but "Invisible".
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class World;

class Camera : public Component {
public:
    static void describe(TypeBuilder<Camera>& type);
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.01f;
    float farClipPlane = 1000;
    Color backgroundColor{0, 0, 0, 1};
    bool arCamera = true;  // the camera image is drawn behind the scene

    // The camera the frame is drawn through: the first enabled camera active
    // in the hierarchy marked arCamera, else the first enabled one, else null.
    static Camera* drawing(const World& world);
};

}  // namespace engine
