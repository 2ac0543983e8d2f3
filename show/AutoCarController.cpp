/*
 * BeginPath turns the route's child nodes into the ordered list cPath and starts one tween over
 * all of it. The tween names PathComplete as its completion operation, and that starts the next
 * lap while loopPath is set. Point mode uses the same list with cIndex as its position: each move
 * names PointComplete, which steps the index and starts the next move, without looking at
 * loopPath. Both modes need cPath filled first and give their tweens the same name.
 */
#include "show/AutoCarController.h"

#include <stdexcept>
#include <string>

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "platform/tween/TweenService.h"

namespace quelvaro {

namespace {
tween::TweenService& tweensOf(engine::World& world) {
    auto* tweens = world.service<tween::TweenService>();
    if (!tweens) throw engine::MissingReference("the world has no tween service");
    return *tweens;
}
}  // namespace

// Note: this sets the time scale of the whole app, undoing a pause in progress.
void AutoCarController::awake() { world().setTimeScale(1); }

void AutoCarController::start() { BeginPath(); }

void AutoCarController::BeginPath() {
    cPath.clear();
    if (!pathParent) throw engine::MissingReference("pathParent is not assigned");
    const int count = pathParent->childCount();
    if (count == 0) throw std::out_of_range("pathParent " + pathParent->path() + " has no route points");
    // A beginIndex equal to count passes: the first loop below then adds nothing and the second
    // adds every point, the same order as for 0.
    if (beginIndex < 0 || beginIndex > count)
        throw std::out_of_range("beginIndex " + std::to_string(beginIndex) + " is outside the route's " +
                                std::to_string(count) + " points");
    // The two loops rotate the route. With 5 children and beginIndex 2 the order is 2, 3, 4, 0, 1.
    for (int i = beginIndex; i < count; ++i) cPath.push_back(pathParent->child(i));
    for (int i = 0; i < beginIndex; ++i) cPath.push_back(pathParent->child(i));
    SetTweenAnimationPath();
}

void AutoCarController::SetTweenAnimationPath() {
    std::vector<engine::Vec3> points;
    points.reserve(cPath.size());
    // Positions are read anew for each lap, so a point moved during a lap counts from the next
    // one. The delay set below is likewise applied on every lap.
    for (const auto& p : cPath) points.push_back(p->position());
    tween::MoveSettings s;
    s.name = kTweenName;
    s.moveToPath = true;
    s.duration = pathDuration;
    s.delay = delayTime;
    s.ease = tween::Ease::Linear;
    s.orientToPath = true;
    s.lookTime = lookTime;
    s.lookAxis = tween::LookAxis::Y;
    s.onComplete.operation = "PathComplete";
    tweensOf(world()).moveAlong(node(), std::move(points), std::move(s));
}

void AutoCarController::SetTweenAnimation() {
    cPoint = GetCurrentPoint();
    tween::MoveSettings s;
    s.name = kTweenName;
    // Every move gets an equal share of the time whatever its distance: 40 over 8 points gives 5
    // each. The divisor cannot be zero here, since GetCurrentPoint has already thrown on an empty
    // list.
    s.duration = pathDuration / static_cast<float>(cPath.size());
    s.delay = delayTime;
    s.ease = tween::Ease::Linear;
    s.orientToPath = true;
    s.lookTime = 4;  // point mode turns in a fixed time
    s.lookAxis = tween::LookAxis::Y;
    s.onComplete.operation = "PointComplete";
    tweensOf(world()).moveTo(node(), cPoint->position(), std::move(s));
}

engine::Ref<engine::Node> AutoCarController::GetCurrentPoint() const {
    // A negative cIndex becomes a huge unsigned value, so at() throws out_of_range for it as for
    // one past the end.
    return cPath.at(static_cast<std::size_t>(cIndex));
}

void AutoCarController::PathComplete() {
    if (loopPath) SetTweenAnimationPath();
}

void AutoCarController::PointComplete() {
    // Steps on before moving and wraps at the end: with 5 points, 3 leads to 4 and 4 leads to 0. A
    // first call with cIndex 0 therefore heads for point 1.
    cIndex = cIndex < static_cast<int>(cPath.size()) - 1 ? cIndex + 1 : 0;
    SetTweenAnimation();
}

void AutoCarController::describe(engine::TypeBuilder<AutoCarController>& t) {
    using A = AutoCarController;
    t.field("pathParent", &A::pathParent)
        .field("beginIndex", &A::beginIndex)
        .field("pathDuration", &A::pathDuration)
        .field("loopPath", &A::loopPath)
        .field("delayTime", &A::delayTime)
        .field("lookTime", &A::lookTime)
        .field("cPath", &A::cPath)
        .field("cPoint", &A::cPoint)
        .field("cIndex", &A::cIndex)
        .op("BeginPath", &A::BeginPath)
        .op("SetTweenAnimationPath", &A::SetTweenAnimationPath)
        .op("SetTweenAnimation", &A::SetTweenAnimation)
        .op("PathComplete", &A::PathComplete)
        .op("PointComplete", &A::PointComplete);
}

}  // namespace quelvaro
