// What the alternative label target handlers share: the status-change log
// line, the anchoring of a scene root on the label and its release, and the
// switching of every renderer, collider and canvas under the label node.
#pragma once

#include "engine/Object.h"
#include "platform/tracking/LabelTarget.h"

namespace quelvaro {

// "Trackable NAME STATUS -- DETAIL" in the tracking engine's own names.
void logStatusChange(const tracking::LabelTarget& target);
// Parents `root` under `label` keeping its world scale, puts it exactly on
// the label and activates it.
void anchorOnLabel(engine::Node& root, engine::Node& label);
// Deactivates `root`, detaches it and leaves it at the world origin.
void releaseToOrigin(engine::Node& root);
// Enables or disables every renderer, then collider, then canvas on `label`
// and its descendants, inactive ones included.
void switchLabelParts(engine::Node& label, bool on);

}  // namespace quelvaro
