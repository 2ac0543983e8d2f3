// A label target handler without the experience controller that drives a
// SceneHandler: detected and tracked count as found (extended tracked is a
// loss); the scene root is anchored on the label only when it is not there
// yet, and the hub's object messages are written to the debug log.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingStatusHandler.h"
#include "show/SceneHandler.h"

namespace quelvaro {

class LabelTargetHandlerBelric : public engine::Component, public tracking::TrackingStatusHandler {
public:
    static void describe(engine::TypeBuilder<LabelTargetHandlerBelric>& type);
    engine::Ref<engine::Node> sceneGeneral;
    engine::Ref<SceneHandler> sceneHandler;

    void onTrackingStatusChanged(tracking::TrackingStatus previous, tracking::TrackingStatus current) override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;
    void ObjectMessage(const std::string& str);

    tracking::TrackingStatus m_PreviousStatus = tracking::TrackingStatus::NoPose;
    tracking::TrackingStatus m_NewStatus = tracking::TrackingStatus::NoPose;

protected:
    void OnTrackingFound();
    void OnTrackingLost();
    engine::Ref<tracking::LabelTarget> mLabelTarget;
};

}  // namespace quelvaro
