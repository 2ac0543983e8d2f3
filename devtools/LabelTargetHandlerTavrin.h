// A label target handler without the experience controller: while its label
// is found (detected, tracked, extended tracked) the scene root sits on the
// label, its parts are switched on and its SceneHandlerMorvena resumes; when
// the label is lost the scene is paused, switched off and sent to the origin.
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingStatusHandler.h"
#include "show/SceneHandlerMorvena.h"

namespace quelvaro {

class LabelTargetHandlerTavrin : public engine::Component, public tracking::TrackingStatusHandler {
public:
    static void describe(engine::TypeBuilder<LabelTargetHandlerTavrin>& type);
    engine::Ref<engine::Node> sceneGeneral;
    engine::Ref<SceneHandlerMorvena> sceneHandlerMorvena;

    void onTrackingStatusChanged(tracking::TrackingStatus previous, tracking::TrackingStatus current) override;
    void start() override;
    void onDestroy() override;

    tracking::TrackingStatus m_PreviousStatus = tracking::TrackingStatus::NoPose;
    tracking::TrackingStatus m_NewStatus = tracking::TrackingStatus::NoPose;

protected:
    void OnTrackingFound();
    void OnTrackingLost();
    engine::Ref<tracking::LabelTarget> mLabelTarget;
};

}  // namespace quelvaro
