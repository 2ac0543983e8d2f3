// Input of one frame: keys and the primary pointer that went down, are held or
// went up this frame, and the device's physical orientation. Events queued
// between frames are sampled at the start of the next frame; the pointer goes
// down or up at most once a frame, as a finger on a phone screen does, so a
// quick click that arrives whole between two frames is a press in one frame
// and a release in the next (a per-frame input step sees both).
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

class Input {
public:
    // The name of a key the engine knows, in any case ("Q" is "q", "Space"
    // is "space"): a letter, a digit, "space", "return", "escape" or "tab";
    // "" for any other text.
    static std::string keyName(std::string_view text);

    // Keys are named by their lower-case name: "a", "q", "space", "escape".
    bool getKeyDown(const std::string& key) const { return down_.count(key) > 0; }
    bool getKey(const std::string& key) const { return held_.count(key) > 0; }
    bool getKeyUp(const std::string& key) const { return up_.count(key) > 0; }

    bool pointerDown() const { return pointerDown_; }  // went down this frame
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerUp() const { return pointerUp_; }       // went up this frame
    Vec2 pointerPosition() const { return pointerPosition_; }  // pixels, y up from the bottom

    DeviceOrientation deviceOrientation() const { return orientation_; }

    // Queued by the runner, the window or a test; applied at the next frame.
    void queueKeyDown(const std::string& key) { queued_.push_back({Kind::KeyDown, key, {}}); }
    void queueKeyUp(const std::string& key) { queued_.push_back({Kind::KeyUp, key, {}}); }
    void queuePointerDown(Vec2 p) { queued_.push_back({Kind::PointerDown, {}, p}); }
    void queuePointerMove(Vec2 p) { queued_.push_back({Kind::PointerMove, {}, p}); }
    void queuePointerUp(Vec2 p) { queued_.push_back({Kind::PointerUp, {}, p}); }
    void setDeviceOrientation(DeviceOrientation o) { pendingOrientation_ = o; }

    // Frame step 2. A key queued down alone is released at the frame after.
    // A second pointer down or up, and what was queued after it, waits for
    // the next frame.
    void sample();

private:
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp };
    struct Queued {
        Kind kind;
        std::string key;
        Vec2 point;
    };
    std::vector<Queued> queued_;
    std::unordered_set<std::string> down_, held_, up_, autoRelease_;
    bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
    Vec2 pointerPosition_{};
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    DeviceOrientation pendingOrientation_ = DeviceOrientation::Portrait;
};

}  // namespace engine
