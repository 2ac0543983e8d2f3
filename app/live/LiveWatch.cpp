/*
 * Keeps state about the world between frames, so that the toasts, the hint and the panel line can
 * be asked for without searching the scene again. Each frame refreshes the label targets if the
 * tracking backend has made a new check, then the photos, then the panel navigation, and last the
 * label sight, which reads both the targets and the panel. The toasts compare the caller's video
 * seconds with deadlines set when a photo was logged. Texts for the user are in English until the
 * panel navigation is found and says Spanish.
 */
#include "app/live/LiveWatch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/DeviceNotices.h"
#include "app/host/Host.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "platform/gallery/GalleryService.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/live/VisionTracking.h"
#include "ui/ControllerUI.h"

namespace app::live {
namespace {

// How long "Saved" stays up after a photo is written; the window's toast,
// which says where and how to open it, stays long enough to read.
constexpr double kSavedNoticeSeconds = 1.5;
constexpr double kWindowNoticeSeconds = 5;

// A folder under the home folder reads as "~/...".
std::string shortened(const std::string& folder) {
    // The slash at the end of the prefix keeps a sibling folder from matching: with
    // HOME=/home/ana, /home/ana/Pictures becomes ~/Pictures, while /home/ana2/Pictures stays
    // whole. The home folder itself stays whole too.
    const char* home = std::getenv("HOME");
    if (!home || !*home) return folder;
    const std::string prefix = std::string(home) + "/";
    return folder.compare(0, prefix.size(), prefix) == 0 ? "~/" + folder.substr(prefix.size()) : folder;
}

const char* panelName(quelvaro::panelsoptions panel) {
    using quelvaro::panelsoptions;
    switch (panel) {
        case panelsoptions::home: return "home";
        case panelsoptions::seleccion: return "choose a range (Lunaro or El Morvena)";
        case panelsoptions::morvena: return "choose the performer on the label";
        case panelsoptions::tutorial: return "tutorial";
        case panelsoptions::app: return "AR view: point the camera at the label";
    }
    // Reached only by a value that none of the cases names, as each case returns.
    return "unknown";
}

// Adds `name` to `seen`; false when it was there already.
bool firstTime(std::vector<std::string>& seen, const std::string& name) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) return false;
    seen.push_back(name);
    return true;
}

}  // namespace

LiveWatch::LiveWatch(std::string labelsDir, bool readableView, std::ostream& err)
    : labelsDir_(std::move(labelsDir)), readableView_(readableView), err_(err) {}

void LiveWatch::afterFrame(engine::World& world, const tracking::VisionTracking* tracking, double videoSeconds) {
    if (tracking && tracking->referenceChecks() != referenceChecksSeen_) {
        warnMissingReferences(world, *tracking);
        targets_.clear();
        for (tracking::LabelTarget* t : world.findObjectsOfType<tracking::LabelTarget>(true)) targets_.emplace_back(t);
    }
    logNewPhotos(world, videoSeconds);
    // The panel navigation comes with the main scene and stays for the run.
    if (!panels_) panels_ = world.findObjectOfType<quelvaro::ControllerUI>();
    // Last, because it needs this frame's targets and panel.
    watchLabels();
}

// Before any label is found the AR view's own panel says where to point.
void LiveWatch::watchLabels() {
    // Leaving the AR view forgets the find, so on return the hint waits until a label has been
    // found again.
    if (!arViewOpen()) {
        foundInArView_ = labelOutOfSight_ = false;
        return;
    }
    // A reference can give null, so each target is checked before its status is read. With no
    // targets at all, nothing is in view.
    const bool inView = std::any_of(targets_.begin(), targets_.end(), [](const auto& t) {
        const tracking::LabelTarget* target = t.get();
        return target && tracking::isFound(target->status());
    });
    // Stays true once set while the view is open: for frames seeing no, yes, no, the hint is off,
    // off, on.
    foundInArView_ = foundInArView_ || inView;
    labelOutOfSight_ = foundInArView_ && !inView;
}

const char* LiveWatch::lostLabelHint() const {
    if (!labelOutOfSight_) return nullptr;
    const quelvaro::ControllerUI* ui = panels_.get();
    return ui && ui->isSpanish ? "Apunta la cámara a la etiqueta" : "Point the camera at the label";
}

void LiveWatch::warn(engine::World& world, const std::string& text) {
    world.log().warning(text);
    if (!readableView_) err_ << "play: warning: " << text << "\n";
}

// The tracking backend looks each scene's label targets up at its first
// update; each target is named once, whichever scene it came with.
void LiveWatch::warnMissingReferences(engine::World& world, const tracking::VisionTracking& tracking) {
    // Noted first, so afterFrame stays out of here until the backend's count changes again.
    referenceChecksSeen_ = tracking.referenceChecks();
    for (const std::string& name : tracking.missingReferences())
        if (firstTime(warnedMissing_, name))
            warn(world, "label target " + name + " has no reference image in " + labelsDir_ + ": it can never be found");
    for (const std::string& name : tracking.unusedReferences())
        if (firstTime(warnedUnused_, name))
            warn(world, "label image " + name + " has no label target in the scene: it is never registered");
}

void LiveWatch::logNewPhotos(engine::World& world, double videoSeconds) {
    const auto* gallery = world.service<gallery::GalleryService>();
    // photos_ also serves as the count of photos already handled, so a frame without a new one
    // stops here.
    if (!gallery || gallery->writtenCount() == photos_.size()) return;
    const std::vector<std::string> written = gallery->written();
    const auto& photoSaved = host::current().photoSaved;
    // Starts after the known photos: with 2 logged and 3 written, only index 2 is handled. This
    // relies on the gallery's list keeping its order and growing at its end.
    for (std::size_t i = photos_.size(); i < written.size(); ++i) {
        photos_.push_back(written[i]);
        world.log().log(kPhotoSavedPrefix + written[i]);
        if (photoSaved) photoSaved(written[i]);
    }
    // Photos found in one call share these deadlines, and a later photo moves them on: one logged
    // at 12 s shows until 13.5 s and 17 s.
    savedNoticeUntil_ = videoSeconds + kSavedNoticeSeconds;
    windowNoticeUntil_ = videoSeconds + kWindowNoticeSeconds;
}

std::string LiveWatch::albumFolder() const {
    if (photos_.empty()) return {};
    std::error_code ec;
    // With the error code given, a path that cannot be made absolute yields "" here instead of a
    // filesystem exception.
    const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(photos_.back()).parent_path(), ec);
    return ec ? std::string() : folder.lexically_normal().string();
}

std::string LiveWatch::windowSavedNotice(double videoSeconds) const {
    // The deadline itself is already too late, and its start at -1 keeps the toast down before the
    // first photo. The empty check guards back() below.
    if (!(videoSeconds < windowNoticeUntil_) || photos_.empty()) return {};
    const std::string folder = shortened(std::filesystem::path(photos_.back()).parent_path().string());
    const quelvaro::ControllerUI* ui = panels_.get();
    if (ui && ui->isSpanish) return "Guardada en " + folder + "\nO: abrir la carpeta";
    return "Saved in " + folder + "\nO: open the folder";
}

const char* LiveWatch::savedNotice(double videoSeconds) const {
    if (!(videoSeconds < savedNoticeUntil_)) return nullptr;
    // In the language the user chose on the home panel.
    const quelvaro::ControllerUI* ui = panels_.get();
    return ui && ui->isSpanish ? "Guardada" : "Saved";
}

bool LiveWatch::arViewOpen() const {
    const quelvaro::ControllerUI* ui = panels_.get();
    return ui && ui->currentPanel == quelvaro::panelsoptions::app;
}

std::optional<std::string> LiveWatch::panelChange() {
    const quelvaro::ControllerUI* ui = panels_.get();
    // Without a change nothing is stored, so each change is told once; a panel that came and went
    // between two calls is not told.
    if (!ui || static_cast<int>(ui->currentPanel) == panelShown_) return std::nullopt;
    panelShown_ = static_cast<int>(ui->currentPanel);
    return std::string("panel: ") + panelName(ui->currentPanel);
}

}  // namespace app::live
