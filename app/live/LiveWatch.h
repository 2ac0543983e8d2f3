// What the live loop watches in the world after each frame: the label
// targets of a scene that have no reference image (and the label images no
// target names), each warned of once; each photo the gallery has written,
// logged with its place and handed to the host (a page offers it as a
// download), which brings up the "Saved" toast; the panel shown, which
// the readable view names; and a label found in the AR view that has left
// it since, which brings up the shell's hint to point the camera at it. Owned by the live loop, used on its thread (the
// panel change is asked under the log's lock: it only reads one field).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {
class World;
}

namespace tracking {
class LabelTarget;
class VisionTracking;
}

namespace quelvaro {
class ControllerUI;
}

namespace app::live {

class LiveWatch {
public:
    // Warnings name `labelsDir`; they go to the log and, without the
    // readable view (which shows them from the log), to `err` too.
    LiveWatch(std::string labelsDir, bool readableView, std::ostream& err);

    // After each world frame, at `videoSeconds` of the video.
    void afterFrame(engine::World& world, const tracking::VisionTracking* tracking, double videoSeconds);
    // The photos written since the last look (also once the run has ended).
    void logNewPhotos(engine::World& world, double videoSeconds);

    // The toast's text while it shows, in the user's language; else nullptr.
    const char* savedNotice(double videoSeconds) const;
    // The window's longer toast: where the photo went and the key that opens
    // its folder, while it shows; else "".
    std::string windowSavedNotice(double videoSeconds) const;
    // The folder of the last photo saved, absolute; "" before the first.
    std::string albumFolder() const;
    // "panel: ..." when another panel came up since the last call.
    std::optional<std::string> panelChange();
    // Whether the AR view is the panel shown.
    bool arViewOpen() const;
    // While a label found in the AR view is out of sight (none in view), the
    // hint to bring it back, in the user's language; else nullptr.
    const char* lostLabelHint() const;
    const std::vector<std::string>& photos() const { return photos_; }  // saved so far, as logged

private:
    void warnMissingReferences(engine::World& world, const tracking::VisionTracking& tracking);
    void warn(engine::World& world, const std::string& text);
    void watchLabels();

    std::string labelsDir_;
    bool readableView_;
    std::ostream& err_;
    int referenceChecksSeen_ = 0;
    std::vector<std::string> warnedMissing_;
    std::vector<std::string> warnedUnused_;  // label images no scene target names
    std::vector<std::string> photos_;
    double savedNoticeUntil_ = -1;      // video seconds; "Saved" shows until then
    double windowNoticeUntil_ = -1;     // and the window's toast
    engine::Ref<quelvaro::ControllerUI> panels_;  // the panel navigation, once the main scene has it
    int panelShown_ = -1;
    std::vector<engine::Ref<tracking::LabelTarget>> targets_;  // of the scene, gathered at each load
    bool foundInArView_ = false;  // a label was found since the AR view opened
    bool labelOutOfSight_ = false;
};

}  // namespace app::live
