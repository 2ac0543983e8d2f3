// What a label target calls when its tracking status changes. Components that
// react to a label (the app's label target handlers) implement it and register
// with the LabelTarget on their node.
#pragma once

#include "platform/tracking/TrackingStatus.h"

namespace tracking {

class TrackingStatusHandler {
public:
    virtual ~TrackingStatusHandler() = default;
    // Called on the main thread during the tracking engine's update, once per
    // status change, with the status before and after the change.
    virtual void onTrackingStatusChanged(TrackingStatus previous, TrackingStatus current) = 0;
};

}  // namespace tracking
