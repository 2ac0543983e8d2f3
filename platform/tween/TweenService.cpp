/*
 * Moves nodes along curves frame by frame and calls named operations when a move starts and
 * completes. A request is queued as a move, and its curve is built in the step where its delay has
 * run out, after which each step places the node by elapsed time. Stopping only marks a move dead;
 * step() erases dead moves once its loop is over. Moves requested while the loop runs wait in a
 * second list, so callbacks can start and stop moves without disturbing the iteration.
 */
#include "platform/tween/TweenService.h"

#include <algorithm>
#include <cmath>

#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/scene/WorldValueContext.h"

namespace tween {

using engine::Node;
using engine::Quat;
using engine::Vec3;

namespace {

Vec3 positionIn(const Node& node, Space space) {
    return space == Space::Local ? node.localPosition() : node.position();
}

// A move's time fraction reads as complete within this tolerance, so that
// summed frame times that miss the duration by rounding still finish.
constexpr double kFinishTolerance = 1e-9;
// A node closer than this to the first point of its path is already there.
constexpr float kSamePoint = 1e-4f;
// -ln(0.01): the share of a turn left after lookTime is 1 %.
constexpr double kSettle = 4.605170185988091;

}  // namespace

// The stage callback holds its own shared pointer, so the service lives at least as long as that
// callback.
TweenService& TweenService::install(engine::World& world) {
    auto service = std::make_shared<TweenService>(world);
    TweenService& ref = *service;
    world.setService<TweenService>(service);
    world.addStage(engine::FrameStage::Tween, [service] { service->step(); });
    return ref;
}

void TweenService::moveTo(Node& node, Vec3 target, MoveSettings settings) {
    settings.path.assign(1, target);
    move(node, std::move(settings));
}

void TweenService::moveAlong(Node& node, std::vector<Vec3> path, MoveSettings settings) {
    settings.path = std::move(path);
    move(node, std::move(settings));
}

void TweenService::move(Node& node, MoveSettings settings) {
    // Returning before stop() means an empty path leaves the node's current move running.
    if (settings.path.empty()) return;
    stop(node);  // one move per node: the new one replaces the old
    Move m;
    m.node = &node;
    m.settings = std::move(settings);
    m.createdFrame = world_.time().frameCount;
    (stepping_ ? added_ : moves_).push_back(std::move(m));
}

// Entries are marked, not erased, because a callback may get here while step() still holds a
// reference into moves_.
void TweenService::stop(const Node& node) {
    for (auto* list : {&moves_, &added_})
        for (Move& m : *list)
            if (m.node.raw() == &node) m.dead = true;
}

void TweenService::stopByName(std::string_view name) {
    for (auto* list : {&moves_, &added_})
        for (Move& m : *list)
            if (m.settings.name == name) m.dead = true;
}

void TweenService::stopAll() {
    for (auto* list : {&moves_, &added_})
        for (Move& m : *list) m.dead = true;
}

bool TweenService::isMoving(const Node& node) const {
    for (auto* list : {&moves_, &added_})
        for (const Move& m : *list)
            if (!m.dead && m.node.raw() == &node && m.node) return true;
    return false;
}

std::size_t TweenService::activeCount() const {
    std::size_t n = 0;
    for (auto* list : {&moves_, &added_})
        for (const Move& m : *list)
            if (!m.dead && m.node) ++n;
    return n;
}

void TweenService::begin(Move& m, Node& node) {
    const MoveSettings& s = m.settings;
    std::vector<Vec3> points;
    points.reserve(s.path.size() + 1);
    Vec3 here = positionIn(node, s.space);
    // A move to one point, or a path with moveToPath, starts where the node stands.
    bool fromHere = s.path.size() == 1 || s.moveToPath;
    // Skipping a start that coincides with the first point avoids a near-zero first segment.
    if (fromHere && engine::distance(here, s.path.front()) > kSamePoint) points.push_back(here);
    points.insert(points.end(), s.path.begin(), s.path.end());
    m.from = points.front();
    m.curve = CatmullRomPath(std::move(points));
}

// Travel is measured in world space even for local moves, because the facing is set as a world
// rotation.
void TweenService::apply(Move& m, Node& node, float fraction, double dt) {
    const MoveSettings& s = m.settings;
    Vec3 before = node.position();
    Vec3 p = m.curve.pointAtLength(applyEase(s.ease, fraction));
    if (s.space == Space::Local)
        node.setLocalPosition(p);
    else
        node.setPosition(p);
    if (!s.orientToPath) return;
    Vec3 travel = node.position() - before;
    if (s.lookAxis == LookAxis::Y) travel.y = 0;
    // Without travel there is no direction to face, so the rotation stays as it is.
    if (travel.lengthSquared() < 1e-14f) return;
    Quat facing = Quat::lookRotation(travel);
    // Frame-rate independent smoothing that closes 99 % of the turn in lookTime.
    float t = s.lookTime > 0 ? static_cast<float>(1.0 - std::exp(-kSettle * dt / s.lookTime)) : 1.0f;
    // With lookTime 0.5 and dt 0.1, t is 1 - 0.01^0.2, about 0.6.
    node.setRotation(engine::slerp(node.rotation(), facing, t));
}

void TweenService::call(const Move& m, const Callback& cb) {
    if (!cb.set()) return;
    // A recipient that was set but no longer exists gives null here; it does not fall back to the
    // moved node.
    Node* recipient = cb.recipient.raw() ? cb.recipient.get() : m.node.get();
    if (!recipient) return;  // the recipient is gone: nobody to tell
    engine::WorldValueContext ctx(world_);
    std::vector<engine::Value> args;
    if (!cb.argument.isNull()) args.push_back(cb.argument);
    // Targets are collected first, since an operation may change the component list; the next loop
    // checks again for components destroyed meanwhile.
    std::vector<engine::Component*> targets;
    for (auto& c : recipient->components())
        if (!c->isDestroyed()) targets.push_back(c.get());
    bool reached = false;
    for (engine::Component* c : targets) {
        if (c->isDestroyed() || !c->typeInfo() || !c->typeInfo()->operation(cb.operation)) continue;
        reached = true;
        world_.guarded(c, cb.operation, [&] { engine::invokeOperation(*c, cb.operation, args, ctx); });
    }
    if (!reached)
        world_.log().error("Tween \"" + m.settings.name + "\": no component on " + recipient->path() +
                           " has the operation " + cb.operation);
}

void TweenService::step() {
    stepping_ = true;
    const engine::Time& time = world_.time();
    // moves_ does not grow during this loop, so m stays valid across callbacks.
    for (std::size_t i = 0; i < moves_.size(); ++i) {
        Move& m = moves_[i];
        if (m.dead) continue;
        Node* node = m.node.get();
        if (!node) {
            m.dead = true;
            continue;
        }
        // A move started during this frame counts its time from the next one.
        double dt = m.createdFrame == time.frameCount ? 0
                    : m.settings.ignoreTimeScale    ? time.unscaledDeltaTime
                                                    : time.deltaTime;
        m.elapsed += dt;
        if (!m.started) {
            if (m.elapsed + kFinishTolerance < m.settings.delay) continue;
            m.started = true;
            // The start point is read only now, so a delayed move leaves from where the node
            // stands after the delay.
            begin(m, *node);
            call(m, m.settings.onStart);
            // onStart may have stopped this move or destroyed its node, so both are checked again.
            node = m.node.get();
            if (m.dead || !node) continue;
        }
        // Time past the delay counts: delay 0.5, duration 2 and elapsed 0.6 give a fraction of
        // 0.05.
        double active = m.elapsed - m.settings.delay;
        double fraction = m.settings.duration > 0 ? active / m.settings.duration : 1.0;
        bool done = fraction + kFinishTolerance >= 1.0;
        // A finished move uses exactly 1 to land on the curve's end; the lower clamp covers a
        // start slightly early within the tolerance.
        apply(m, *node, done ? 1.0f : static_cast<float>(std::max(0.0, fraction)), dt);
        if (done) {
            // Marked dead before the callback, so isMoving() no longer counts this move inside
            // onComplete.
            m.dead = true;
            call(m, m.settings.onComplete);
        }
    }
    stepping_ = false;
    std::erase_if(moves_, [](const Move& m) { return m.dead || !m.node; });
    // A move added during the loop may have been stopped before it ended.
    for (Move& m : added_)
        if (!m.dead) moves_.push_back(std::move(m));
    added_.clear();
}

}  // namespace tween
