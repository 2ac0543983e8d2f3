/*
 * Turns tracking reports for one label into anchoring, switching and scene handler calls. Each
 * report is stored and logged, then takes the found or the lost path. The root must be under the
 * label while the parts are switched, so found anchors first and lost releases last.
 */
#include "devtools/LabelTargetHandlerBelric.h"

#include "devtools/LabelSceneSwitch.h"
#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

using tracking::TrackingStatus;

void LabelTargetHandlerBelric::onEnable() {
    // Messages arrive only between enable and disable, while the tracking registration lasts from
    // start to destruction.
    QuelvaroEvents::OnObjectMessage.subscribe(this, &LabelTargetHandlerBelric::ObjectMessage);
}

void LabelTargetHandlerBelric::onDisable() {
    QuelvaroEvents::OnObjectMessage.unsubscribe(this, &LabelTargetHandlerBelric::ObjectMessage);
}

void LabelTargetHandlerBelric::start() {
    mLabelTarget = node().getComponent<tracking::LabelTarget>();
    // Without a label target on this node nothing is registered, and onDestroy has nothing to
    // undo.
    if (mLabelTarget) mLabelTarget->registerHandler(this);
}

void LabelTargetHandlerBelric::onDestroy() {
    if (mLabelTarget) mLabelTarget->unregisterHandler(this);
}

void LabelTargetHandlerBelric::ObjectMessage(const std::string& str) { log().log(str); }

void LabelTargetHandlerBelric::onTrackingStatusChanged(TrackingStatus previous, TrackingStatus current) {
    m_PreviousStatus = previous;
    m_NewStatus = current;
    if (mLabelTarget) logStatusChange(*mLabelTarget);
    if (current == TrackingStatus::Detected || current == TrackingStatus::Tracked) {
        // A change from Detected to Tracked finds the root already here: anchoring and enabling
        // are skipped, but OnTrackingFound still runs.
        if (sceneGeneral->parent() != &node()) {
            anchorOnLabel(*sceneGeneral, node());
            // Enabling a disabled handler runs its set-up again.
            sceneHandler->setEnabled(true);
        }
        OnTrackingFound();
    } else {
        // Runs before the release, because a detached root is no longer reached by
        // switchLabelParts.
        OnTrackingLost();
        // A root that hangs under another node is left alone, so this label's loss does not pull
        // it away from there.
        if (sceneGeneral->parent() == &node()) releaseToOrigin(*sceneGeneral);
    }
}

void LabelTargetHandlerBelric::OnTrackingFound() {
    if (!mLabelTarget) return;
    switchLabelParts(node(), true);
    sceneHandler->OnTrackingFound();
}

void LabelTargetHandlerBelric::OnTrackingLost() {
    if (!mLabelTarget) return;
    switchLabelParts(node(), false);
    sceneHandler->OnTrackingLost();
}

void LabelTargetHandlerBelric::describe(engine::TypeBuilder<LabelTargetHandlerBelric>& t) {
    t.field("sceneGeneral", &LabelTargetHandlerBelric::sceneGeneral)
        .field("sceneHandler", &LabelTargetHandlerBelric::sceneHandler)
        .field("m_PreviousStatus", &LabelTargetHandlerBelric::m_PreviousStatus)
        .field("m_NewStatus", &LabelTargetHandlerBelric::m_NewStatus)
        .op("ObjectMessage", &LabelTargetHandlerBelric::ObjectMessage);
}

}  // namespace quelvaro
