/*
 * Keeps a label target's handlers and tells them when its status changes. A registration holds the
 * raw handler pointer and, for engine objects, a weak life token, so a destroyed one drops out by
 * itself; other handlers must unregister before they die. applyStatus stores the new values first
 * and then walks a copy of the list, so handlers may register and unregister from inside the call.
 */
#include "platform/tracking/LabelTarget.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace tracking {

const std::string& LabelTarget::name() const { return targetName.empty() ? node().name() : targetName; }

void LabelTarget::registerHandler(TrackingStatusHandler* handler) {
    if (!handler || isRegistered(handler)) return;
    Registration r;
    r.handler = handler;
    // The handler interface is not an engine type, so only a run-time cast shows whether there is
    // a life to watch. Without one, the registration counts as alive until it is removed.
    if (auto* object = dynamic_cast<engine::Object*>(handler)) {
        r.life = object->life();
        r.hasLife = true;
    }
    handlers_.push_back(std::move(r));
}

void LabelTarget::unregisterHandler(TrackingStatusHandler* handler) {
    std::erase_if(handlers_, [handler](const Registration& r) { return r.handler == handler; });
}

bool LabelTarget::isRegistered(const TrackingStatusHandler* handler) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [handler](const Registration& r) { return r.handler == handler && r.alive(); });
}

std::size_t LabelTarget::handlerCount() const {
    return static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(), [](auto& r) { return r.alive(); }));
}

void LabelTarget::applyStatus(TrackingStatus status, StatusDetail detail) {
    // Stored before the early return, so a repeated status still updates statusDetail().
    detail_ = detail;
    if (status == status_) return;
    const TrackingStatus previous = status_;
    status_ = status;
    // Handlers registered now hear of the change; one added by a handler waits
    // for the next change, one removed (or destroyed) meanwhile is skipped.
    std::erase_if(handlers_, [](const Registration& r) { return !r.alive(); });
    // A push_back during the loop could reallocate handlers_, so the loop must not run over it.
    pass_ = handlers_;
    for (const Registration& r : pass_) {
        if (!r.alive() || !isRegistered(r.handler)) continue;
        auto* who = dynamic_cast<engine::Component*>(r.handler);
        world().guarded(who, "OnTrackableStateChanged",
                        [&] { r.handler->onTrackingStatusChanged(previous, status); });
    }
    pass_.clear();
}

void LabelTarget::applyPose(engine::Vec3 worldPosition, engine::Quat worldRotation) {
    node().setPosition(worldPosition);
    node().setRotation(worldRotation);
}

void LabelTarget::describe(engine::TypeBuilder<LabelTarget>& t) { t.field("targetName", &LabelTarget::targetName); }

}  // namespace tracking
