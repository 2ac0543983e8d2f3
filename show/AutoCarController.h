// Drives its own node (a car) round a route of points, the children of
// `pathParent` starting at `beginIndex`, facing the way it travels: the whole
// route in one tween of the tween service, again on completion ("CarRoute"),
// or point by point once PointComplete() is called from outside.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace quelvaro {

class AutoCarController : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AutoCarController>& type);
    engine::Ref<engine::Node> pathParent;
    int beginIndex = 0;
    float pathDuration = 40;
    bool loopPath = true;
    float delayTime = 0;
    float lookTime = 4;
    std::vector<engine::Ref<engine::Node>> cPath;
    engine::Ref<engine::Node> cPoint;
    int cIndex = 0;

    void awake() override;
    void start() override;

    void BeginPath();
    void SetTweenAnimationPath();
    void SetTweenAnimation();
    engine::Ref<engine::Node> GetCurrentPoint() const;
    void PathComplete();
    void PointComplete();

    static constexpr const char* kTweenName = "CarRoute";
};

}  // namespace quelvaro
