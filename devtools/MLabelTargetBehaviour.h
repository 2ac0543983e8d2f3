// Shows one model while its label is found, unless every behaviour of this
// kind in the scene is tracked at that moment (then the model stays hidden).
#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingStatusHandler.h"

namespace quelvaro {

class MLabelTargetBehaviour : public engine::Component, public tracking::TrackingStatusHandler {
public:
    static void describe(engine::TypeBuilder<MLabelTargetBehaviour>& type);
    bool isTracked = false;
    engine::Ref<engine::Node> sceneModel;

    void onTrackingStatusChanged(tracking::TrackingStatus previous, tracking::TrackingStatus current) override;
    void awake() override;

protected:
    engine::Ref<tracking::LabelTarget> mLabelTarget;

private:
    void TrackedBehaviour();
    void TrackLostBehaviour();
    bool IsBothTargetsTracked() const;
};

}  // namespace quelvaro
