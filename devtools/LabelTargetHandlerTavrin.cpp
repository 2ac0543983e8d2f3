/*
 * Drives one scene root and its SceneHandlerMorvena from the tracking reports of the label on the
 * same node. A report is recorded and logged first, then isFound picks the path. Both paths switch
 * parts while the root is a child of the label: found parents it beforehand, lost detaches it
 * afterwards.
 */
#include "devtools/LabelTargetHandlerTavrin.h"

#include "devtools/LabelSceneSwitch.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace quelvaro {

void LabelTargetHandlerTavrin::start() {
    mLabelTarget = node().getComponent<tracking::LabelTarget>();
    // Registration happens once, in start, and is undone in onDestroy; disabling the component
    // does not unregister it.
    if (mLabelTarget) mLabelTarget->registerHandler(this);
}

void LabelTargetHandlerTavrin::onDestroy() {
    if (mLabelTarget) mLabelTarget->unregisterHandler(this);
}

void LabelTargetHandlerTavrin::onTrackingStatusChanged(tracking::TrackingStatus previous,
                                                       tracking::TrackingStatus current) {
    m_PreviousStatus = previous;
    m_NewStatus = current;
    if (mLabelTarget) logStatusChange(*mLabelTarget);
    if (tracking::isFound(current)) {
        // Every found report anchors again, so a change between found statuses snaps back.
        anchorOnLabel(*sceneGeneral, node());
        OnTrackingFound();
    } else {
        // The root must still be under the label here, or its renderers, colliders and canvases
        // would miss the switch-off.
        OnTrackingLost();
        // Done on every report that is not found, whatever the root's parent is at that time.
        releaseToOrigin(*sceneGeneral);
    }
}

void LabelTargetHandlerTavrin::OnTrackingFound() {
    if (!mLabelTarget) return;
    switchLabelParts(node(), true);
    sceneHandlerMorvena->OnTrackingFound();
}

void LabelTargetHandlerTavrin::OnTrackingLost() {
    if (!mLabelTarget) return;
    switchLabelParts(node(), false);
    sceneHandlerMorvena->OnTrackingLost();
}

void LabelTargetHandlerTavrin::describe(engine::TypeBuilder<LabelTargetHandlerTavrin>& t) {
    t.field("sceneGeneral", &LabelTargetHandlerTavrin::sceneGeneral)
        .field("sceneHandlerMorvena", &LabelTargetHandlerTavrin::sceneHandlerMorvena)
        .field("m_PreviousStatus", &LabelTargetHandlerTavrin::m_PreviousStatus)
        .field("m_NewStatus", &LabelTargetHandlerTavrin::m_NewStatus);
}

}  // namespace quelvaro
