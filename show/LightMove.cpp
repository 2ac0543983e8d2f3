/*
 * Passes the children between a free list and a busy list by way of tween callbacks. The loop
 * draws a position in availableTransforms into cIndex, and SetTweenMoveTo reads it and orders the
 * move. BusyElement takes the child off the free list when the move starts, and FreeElement puts
 * it back on completion. onEnable has to compute the corner and middle values before the first
 * draw, because they decide the target.
 */
#include "show/LightMove.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "platform/tween/TweenService.h"
#include "show/SceneHandler.h"

namespace quelvaro {

using engine::Node;

namespace {
bool contains(const std::vector<engine::Ref<Node>>& list, const Node* n) {
    return std::any_of(list.begin(), list.end(), [n](const auto& r) { return r.get() == n; });
}
// Removes the first occurrence of `n`; false if it is not there.
bool removeFirst(std::vector<engine::Ref<Node>>& list, const Node* n) {
    auto it = std::find_if(list.begin(), list.end(), [n](const auto& r) { return r.get() == n; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

void LightMove::onEnable() {
    // The y of these Vec2 values holds the marker's z, here and in the ranges below.
    minValues = {minValuesTransform->localPosition().x, minValuesTransform->localPosition().z};
    maxValues = {maxValuesTransform->localPosition().x, maxValuesTransform->localPosition().z};
    maxDistanceX = std::fabs(minValues.x - maxValues.x);
    maxDistanceZ = std::fabs(minValues.y - maxValues.y);
    // Half the distance is added to the min value, so the min marker must have the smaller x and
    // z. With x from -4 to 6 the distance is 10 and the middle is -4 + 5 = 1.
    midPointX = minValues.x + maxDistanceX * 0.5f;
    midPointZ = minValues.y + maxDistanceZ * 0.5f;
    // The lists only grow: a further enabling lists every child again.
    for (Node* child : node().children()) {
        animatableTransforms.push_back(child);
        availableTransforms.push_back(child);
    }
    // The lights wander while the component is enabled.
    isTracking = true;
    // A loop still waiting from before a quick disable and enable sees isTracking true again and
    // goes on, so a second one must not start beside it.
    if (!loop_.running()) loop_ = startRoutine(AnimationsLoop(), "AnimationsLoop");
}

void LightMove::onDisable() { isTracking = false; }

engine::Routine LightMove::AnimationsLoop() {
    while (isTracking) {
        cIndex = GetNextElement();
        if (cIndex >= 0) SetTweenMoveTo();
        co_await engine::endOfFrame();
    }
}

int LightMove::GetNextElement() {
    // -1 makes the loop skip this frame; it comes up while the free list is empty.
    if (availableTransforms.empty()) return -1;
    return world().random().range(0, static_cast<std::int32_t>(availableTransforms.size()));
}

void LightMove::SetTweenMoveTo() {
    Node* e = availableTransforms.at(static_cast<std::size_t>(cIndex)).get();
    if (!e) return;
    // An element listed twice may be drawn again while it moves; it is not sent again.
    if (contains(busyTransforms, e)) return;
    engine::Vec3 p = e->position();
    engine::Random& random = world().random();
    float x = 0, z = 0;
    // The target lies across midPointZ: with z from 0 to 10 the middle is 5, and a light at z = 2
    // gets a z between 5 and 10, while x may fall anywhere in the width.
    if (p.z < midPointZ && p.x != midPointX) {
        x = random.range(minValues.x, maxValues.x);
        z = random.range(midPointZ, maxValues.y);
    } else if (p.z > midPointZ && p.x != midPointX) {
        x = random.range(minValues.x, maxValues.x);
        z = random.range(minValues.y, midPointZ);
    }
    auto* tweens = world().service<tween::TweenService>();
    if (!tweens) throw engine::MissingReference("the world has no tween service");
    tween::MoveSettings s;
    s.name = std::string(kTweenPrefix) + std::to_string(cIndex);
    s.space = tween::Space::Local;
    s.duration = 10;
    // Positions in the free list shift as elements leave it, so the callbacks get the child index
    // instead. The children must keep their order while a move runs.
    const int element = e->siblingIndex();
    s.onStart = {"BusyElement", element, &node()};
    s.onComplete = {"FreeElement", element, &node()};
    tweens->moveTo(*e, {x, p.y, z}, std::move(s));
}

// Only a child found in the free list becomes busy, so a repeated call changes nothing unless the
// child was listed twice. An index outside the children is ignored.
void LightMove::BusyElement(int cElementIndex) {
    if (cElementIndex < 0 || cElementIndex >= node().childCount()) return;
    Node* e = node().child(cElementIndex);
    if (removeFirst(availableTransforms, e)) busyTransforms.push_back(e);
}

void LightMove::FreeElement(int cElementIndex) {
    if (cElementIndex < 0 || cElementIndex >= node().childCount()) return;
    Node* e = node().child(cElementIndex);
    if (removeFirst(busyTransforms, e)) availableTransforms.push_back(e);
}

void LightMove::describe(engine::TypeBuilder<LightMove>& t) {
    t.field("tweenNames", &LightMove::tweenNames)
        .field("minValuesTransform", &LightMove::minValuesTransform)
        .field("maxValuesTransform", &LightMove::maxValuesTransform)
        .field("minValues", &LightMove::minValues)
        .field("maxValues", &LightMove::maxValues)
        .field("animatableTransforms", &LightMove::animatableTransforms)
        .field("busyTransforms", &LightMove::busyTransforms)
        .field("availableTransforms", &LightMove::availableTransforms)
        .field("cIndex", &LightMove::cIndex)
        .field("isTracking", &LightMove::isTracking)
        .field("maxDistanceX", &LightMove::maxDistanceX)
        .field("maxDistanceZ", &LightMove::maxDistanceZ)
        .field("midPointX", &LightMove::midPointX)
        .field("midPointZ", &LightMove::midPointZ)
        .field("sceneHandler", &LightMove::sceneHandler)
        .op("GetNextElement", &LightMove::GetNextElement)
        .op("SetTweenMoveTo", &LightMove::SetTweenMoveTo)
        .op("BusyElement", &LightMove::BusyElement)
        .op("FreeElement", &LightMove::FreeElement);
}

}  // namespace quelvaro
