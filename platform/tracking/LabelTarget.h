// One tracked image target (a bottle's front label) on a scene node: its name,
// its current status and status detail, and its pose, which the tracking
// engine writes into the node's transform. Status changes go to the handlers
// registered at the moment of the change, once each, in registration order.
// Set by TrackingEngine (from its backend); read by the app's handlers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "platform/tracking/TrackingStatus.h"
#include "platform/tracking/TrackingStatusHandler.h"

namespace tracking {

class LabelTarget : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LabelTarget>& type);
    // The label's name in the tracking engine's database; empty means the node's name.
    std::string targetName;

    const std::string& name() const;
    TrackingStatus status() const { return status_; }
    StatusDetail statusDetail() const { return detail_; }

    // Registering a registered handler, or deregistering one that is not, does nothing.
    void registerHandler(TrackingStatusHandler* handler);
    void unregisterHandler(TrackingStatusHandler* handler);
    bool isRegistered(const TrackingStatusHandler* handler) const;
    std::size_t handlerCount() const;

    // Called by the tracking engine during its update. A new status is
    // reported to the handlers; a new detail alone is only stored.
    void applyStatus(TrackingStatus status, StatusDetail detail);
    void applyPose(engine::Vec3 worldPosition, engine::Quat worldRotation);

private:
    struct Registration {
        TrackingStatusHandler* handler = nullptr;
        // Set when the handler is an engine object: a destroyed one is skipped.
        std::weak_ptr<engine::ObjectLife> life;
        bool hasLife = false;
        bool alive() const { return !hasLife || (!life.expired() && !life.lock()->destroyed); }
    };

    TrackingStatus status_ = TrackingStatus::NoPose;
    StatusDetail detail_ = StatusDetail::NotObserved;
    std::vector<Registration> handlers_;
    std::vector<Registration> pass_;  // reused snapshot for one delivery
};

}  // namespace tracking
