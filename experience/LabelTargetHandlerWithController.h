// The handler on each label-target node: turns the tracking engine's status
// changes into found and lost reports, holds a found report back until the
// device is held in landscape (or an experience is paused), and passes the
// reports to the Controller. Registered and deregistered by ManagerEtiquetas.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingStatusHandler.h"

namespace quelvaro {

class LabelTargetHandlerWithController : public engine::Component, public tracking::TrackingStatusHandler {
public:
    static void describe(engine::TypeBuilder<LabelTargetHandlerWithController>& type);
    bool isActive = false;
    bool isRegister = false;
    engine::Ref<tracking::LabelTarget> mLabelTarget;
    tracking::TrackingStatus m_PreviousStatus = tracking::TrackingStatus::NoPose;
    tracking::TrackingStatus m_NewStatus = tracking::TrackingStatus::NoPose;
    static inline bool isVertical = false;

    void onTrackingStatusChanged(tracking::TrackingStatus previous, tracking::TrackingStatus current) override;

    void RegisterEventHandler();
    void DesRegisterEventHandler();
    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

    // The orientation gate.
    void checkVertical(engine::Ref<tracking::LabelTarget> labelTarget, engine::Node* labelNode);
    // Starts the orientation re-check and makes it the shared one.
    void Init(engine::Ref<tracking::LabelTarget> labelTarget, engine::Node* labelNode);
    // Polls the device orientation every 0.5 s of scaled time until landscape.
    engine::Routine rutineReInitMarcadorFound(engine::Ref<tracking::LabelTarget> labelTarget,
                                              engine::Ref<engine::Node> labelNode);

    // Simulated status changes, for on-screen test controls.
    void FoundPruebas() { OnTrackingFound(); }
    void LostPruebas() { OnTrackingLost(); }

    static bool isLandscape(engine::DeviceOrientation orientation);

    // The orientation re-check most recently started by any handler of this
    // world: one pending for all labels. It lives with the world, not in a
    // static, so its handle never names a scheduler that is gone.
    engine::RoutineHandle& rutineVertical();
};

}  // namespace quelvaro
