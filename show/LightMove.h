// Wandering lights: the direct children of its node wander over a stage
// rectangle (two corner markers). While the component is enabled its loop
// picks a random free element at the end of every frame and sends it with a
// 10-second move of the tween service to a random point in the other half of
// the rectangle; the move's start and completion mark it busy and free again.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace quelvaro {

class SceneHandler;

class LightMove : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LightMove>& type);
    std::vector<std::string> tweenNames;
    engine::Ref<engine::Node> minValuesTransform;
    engine::Ref<engine::Node> maxValuesTransform;

    void onEnable() override;
    void onDisable() override;

    // Loop steps and move callbacks; public so tests and the runner can drive them.
    int GetNextElement();
    void SetTweenMoveTo();
    // `cElementIndex` is the moved element's child index under this node.
    void BusyElement(int cElementIndex);
    void FreeElement(int cElementIndex);

    engine::Vec2 minValues{0, 0};  // (x, z) of the min marker
    engine::Vec2 maxValues{0, 0};  // (x, z) of the max marker
    std::vector<engine::Ref<engine::Node>> animatableTransforms;
    std::vector<engine::Ref<engine::Node>> busyTransforms;
    std::vector<engine::Ref<engine::Node>> availableTransforms;
    int cIndex = 0;
    bool isTracking = false;
    float maxDistanceX = 0;
    float maxDistanceZ = 0;
    float midPointX = 0;
    float midPointZ = 0;
    engine::Ref<SceneHandler> sceneHandler;

    static constexpr const char* kTweenPrefix = "LightMove";

private:
    engine::Routine AnimationsLoop();
    engine::RoutineHandle loop_;
};

}  // namespace quelvaro
