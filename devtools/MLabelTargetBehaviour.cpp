/*
 * Keeps a tracked flag per behaviour and shows or hides its model from tracking reports. The flags
 * are the shared state: a found report reads those of its peers in the world, but changes only its
 * own flag and model.
 */
#include "devtools/MLabelTargetBehaviour.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

void MLabelTargetBehaviour::awake() {
    mLabelTarget = node().getComponent<tracking::LabelTarget>();
    if (mLabelTarget) mLabelTarget->registerHandler(this);
    sceneModel->setActive(false);
}

void MLabelTargetBehaviour::onTrackingStatusChanged(tracking::TrackingStatus, tracking::TrackingStatus current) {
    if (tracking::isFound(current))
        TrackedBehaviour();
    else
        TrackLostBehaviour();
}

void MLabelTargetBehaviour::TrackedBehaviour() {
    // Set before the check, which counts this behaviour too.
    isTracked = true;
    // With labels A and B, A found first shows its model; B found next returns here, and A's model
    // is left as it is.
    if (IsBothTargetsTracked()) return;
    sceneModel->setActive(true);
}

void MLabelTargetBehaviour::TrackLostBehaviour() {
    isTracked = false;
    sceneModel->setActive(false);
}

bool MLabelTargetBehaviour::IsBothTargetsTracked() const {
    for (const MLabelTargetBehaviour* b : world().findObjectsOfType<MLabelTargetBehaviour>())
        if (!b->isTracked) return false;
    return true;
}

void MLabelTargetBehaviour::describe(engine::TypeBuilder<MLabelTargetBehaviour>& t) {
    t.field("isTracked", &MLabelTargetBehaviour::isTracked).field("sceneModel", &MLabelTargetBehaviour::sceneModel);
}

}  // namespace quelvaro
