#include "engine/ClipPlayback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Component.h"
#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/scene/WorldValueContext.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

// A loop or ping-pong step that spans more passes than this skips the
// events of the passes in between (a time jump of minutes on a short clip).
constexpr int kMaxPassesWithEvents = 64;

enum Property : int {
    kPosX, kPosY, kPosZ, kRotX, kRotY, kRotZ, kScaleX, kScaleY, kScaleZ, kActive,
    kColorR, kColorG, kColorB, kColorA, kUnknown
};

Property propertyOf(const std::string& name) {
    static const char* const names[] = {"localPosition.x",    "localPosition.y",    "localPosition.z",
                                        "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z",
                                        "localScale.x",       "localScale.y",       "localScale.z",
                                        "active",
                                        "color.r",            "color.g",            "color.b",
                                        "color.a"};
    for (int i = 0; i <= kColorA; ++i)
        if (name == names[i]) return static_cast<Property>(i);
    return kUnknown;
}

float sampleLinear(const std::vector<Keyframe>& keys, double t) {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](double x, const Keyframe& k) { return x < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    if (span <= 0) return hi->value;
    return lerp(lo->value, hi->value, static_cast<float>((t - lo->time) / span));
}

// Stepped: the value of the last key at or before t.
float sampleStepped(const std::vector<Keyframe>& keys, double t) {
    if (keys.empty()) return 0;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](double x, const Keyframe& k) { return x < k.time; });
    return hi == keys.begin() ? keys.front().value : (hi - 1)->value;
}

// The colour a colour curve drives: the node's UI image, else its UI text.
Color* uiColor(Node& n) {
    if (UiImage* image = n.getComponent<UiImage>()) return &image->color;
    if (UiText* text = n.getComponent<UiText>()) return &text->color;
    return nullptr;
}

}  // namespace

void ClipPlayback::reset(const AnimationClip* clip) {
    clip_ = clip;
    channels_.clear();
    resolvedFor_ = nullptr;
    time_ = 0;
    playing_ = false;
    fresh_ = true;
    ++generation_;
}

void ClipPlayback::play() {
    if (playing_) return;
    playing_ = true;
    fresh_ = true;
    time_ = 0;
    ++generation_;
}

void ClipPlayback::restart() {
    playing_ = true;
    rewind();
}

void ClipPlayback::stop() {
    playing_ = false;
    rewind();
}

void ClipPlayback::rewind() {
    time_ = 0;
    fresh_ = true;
    ++generation_;
}

void ClipPlayback::setTime(float t) {
    time_ = std::max(0.0f, t);
    fresh_ = true;
    ++generation_;
}

void ClipPlayback::resolve(Node& root) {
    channels_.clear();
    resolvedFor_ = &root;
    if (!clip_) return;
    for (const AnimationCurve& curve : clip_->curves) {
        Property p = propertyOf(curve.property);
        if (p == kUnknown) continue;
        channels_.push_back({&curve, root.find(curve.path), p});
    }
    // The rotation curves of one node sit side by side, so that its angles
    // are gathered and written once (never read back through a quaternion).
    // Nodes go in creation order (their ids): the order in which curves
    // switch nodes on, and so their enable hooks run, is the same every run.
    auto order = [](const Channel& c) { return c.target.raw() ? c.target.raw()->id() : ObjectId{0}; };
    std::stable_sort(channels_.begin(), channels_.end(), [&](const Channel& a, const Channel& b) {
        return order(a) != order(b) ? order(a) < order(b) : a.property < b.property;
    });
}

void ClipPlayback::applyPose(Node& root, double t) {
    if (resolvedFor_ != &root) resolve(root);
    const std::size_t count = channels_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Channel& ch = channels_[i];
        Node* n = ch.target.get();
        if (!n) continue;
        const std::vector<Keyframe>& keys = ch.curve->keys;
        const int p = ch.property;
        if (p == kActive) {
            bool on = sampleStepped(keys, t) > 0.5f;
            if (n->activeSelf() != on) n->setActive(on);
            continue;
        }
        const float v = sampleLinear(keys, t);
        if (p >= kColorR) {
            if (Color* c = uiColor(*n)) (p == kColorR ? c->r : p == kColorG ? c->g : p == kColorB ? c->b : c->a) = v;
            continue;
        }
        const int axis = (p - kPosX) % 3;
        auto set = [axis, v](Vec3& x) { (axis == 0 ? x.x : axis == 1 ? x.y : x.z) = v; };
        if (p <= kPosZ) {
            Vec3 pos = n->localPosition();
            set(pos);
            n->setLocalPosition(pos);
        } else if (p <= kRotZ) {
            Vec3 e = n->localEulerAngles();
            set(e);
            while (i + 1 < count && channels_[i + 1].target.raw() == n && channels_[i + 1].property <= kRotZ) {
                ++i;
                const int a = (channels_[i].property - kPosX) % 3;
                const float w = sampleLinear(channels_[i].curve->keys, t);
                (a == 0 ? e.x : a == 1 ? e.y : e.z) = w;
            }
            n->setLocalEulerAngles(e);
        } else {
            Vec3 s = n->localScale();
            set(s);
            n->setLocalScale(s);
        }
    }
}

bool ClipPlayback::fireOne(Component& owner, std::uint32_t generationBefore, std::size_t index) {
    fireAnimationEvent(owner, clip_->events[index]);
    // A cue that stopped, restarted or replaced this clip, or switched its
    // node off, ends the walk of this clip for the frame.
    return generation_ == generationBefore && owner.isActiveAndEnabled();
}

// The head is a sum of frame steps: an event exactly on a frame's time is
// taken as reached by that frame, whatever the rounding of the sum, by
// comparing both ends of the step with the clock tolerance.
bool ClipPlayback::fireForward(Component& owner, double from, double to, bool inclusiveFrom) {
    const auto& events = clip_->events;
    std::uint32_t gen = generation_;
    auto it = inclusiveFrom ? std::lower_bound(events.begin(), events.end(), from - kTimeTolerance,
                                               [](const AnimationEventKey& e, double x) { return e.time < x; })
                            : std::upper_bound(events.begin(), events.end(), from + kTimeTolerance,
                                               [](double x, const AnimationEventKey& e) { return x < e.time; });
    for (std::size_t i = static_cast<std::size_t>(it - events.begin()); i < events.size(); ++i) {
        if (events[i].time > to + kTimeTolerance) break;
        if (!fireOne(owner, gen, i)) return false;
    }
    return true;
}

bool ClipPlayback::fireBackward(Component& owner, double from, double to) {
    const auto& events = clip_->events;
    std::uint32_t gen = generation_;
    // Events with to <= t < from, latest first.
    auto it = std::lower_bound(events.begin(), events.end(), from - kTimeTolerance,
                               [](const AnimationEventKey& e, double x) { return e.time < x; });
    for (std::size_t i = static_cast<std::size_t>(it - events.begin()); i-- > 0;) {
        if (events[i].time < to - kTimeTolerance) break;
        if (!fireOne(owner, gen, i)) return false;
    }
    return true;
}

void ClipPlayback::step(Component& owner, Node& root, double dt) {
    if (!playing_ || !clip_ || dt < 0) return;
    const double length = std::max(0.0f, clip_->length);
    const bool inclusive = fresh_;
    fresh_ = false;
    const double from = time_;
    double to = from + dt;

    switch (clip_->wrapMode) {
        case WrapMode::Once: {
            if (to + kTimeTolerance < length) {
                time_ = to;
                applyPose(root, to);
                fireForward(owner, from, to, inclusive);
                return;
            }
            // The end: the last pose stays, the clip stops and rewinds, then
            // the events up to the end fire.
            applyPose(root, length);
            playing_ = false;
            time_ = 0;
            fresh_ = true;
            ++generation_;
            fireForward(owner, from, length, inclusive);
            return;
        }
        case WrapMode::ClampForever: {
            to = std::min(to, length);
            time_ = to;
            applyPose(root, to);
            if (to > from || inclusive) fireForward(owner, from, to, inclusive);
            return;
        }
        case WrapMode::Loop: {
            if (length <= 0) {
                applyPose(root, 0);
                if (inclusive) fireForward(owner, 0, 0, true);
                return;
            }
            time_ = std::fmod(to, length);
            if (length - time_ <= kTimeTolerance) time_ = 0;  // the end reached: the next pass begins
            applyPose(root, time_);
            if ((to - from) / length > kMaxPassesWithEvents) return;
            double cur = from;
            bool incl = inclusive;
            while (to + kTimeTolerance >= length) {
                if (!fireForward(owner, cur, length, incl)) return;
                to = std::max(0.0, to - length);
                cur = 0;
                incl = true;
            }
            fireForward(owner, cur, to, incl);
            return;
        }
        case WrapMode::PingPong: {
            if (length <= 0) {
                applyPose(root, 0);
                if (inclusive) fireForward(owner, 0, 0, true);
                return;
            }
            // The head runs over [0, 2L): forward up to L, then back to 0.
            const double period = 2 * length;
            time_ = std::fmod(to, period);
            applyPose(root, time_ <= length ? time_ : period - time_);
            if ((to - from) / period > kMaxPassesWithEvents) return;
            double cur = from;
            bool incl = inclusive;
            while (cur < to) {
                if (cur < length) {
                    double end = std::min(to, length);
                    if (!fireForward(owner, cur, end, incl)) return;
                    cur = end;
                    if (cur >= to) break;
                } else {
                    double end = std::min(to, period);
                    if (!fireBackward(owner, period - cur, period - end)) return;
                    cur = end;
                    if (cur >= period) {
                        cur -= period;
                        to -= period;
                    }
                }
                incl = false;
            }
            return;
        }
    }
}

void fireAnimationEvent(Component& owner, const AnimationEventKey& event) {
    Node& node = owner.node();
    World& world = owner.world();
    bool received = false;
    // Components added by a cue wait for the next event.
    const std::size_t count = node.components().size();
    for (std::size_t i = 0; i < count && i < node.components().size(); ++i) {
        Component* c = node.components()[i].get();
        if (c->isDestroyed() || !c->typeInfo()) continue;
        const OperationInfo* op = c->typeInfo()->operation(event.function);
        if (!op) continue;
        received = true;
        world.guarded(c, event.function, [&] {
            WorldValueContext ctx(world);
            // The event's own argument, when it has one and the operation takes one.
            const bool withArgument = op->maxArgs > 0 && !event.argument.isNull();
            op->call(*c, std::span<const Value>(&event.argument, withArgument ? 1 : 0), ctx);
        });
    }
    if (!received) world.log().error("AnimationEvent '" + event.function + "' on " + node.path() + " has no receiver");
}

}  // namespace engine
