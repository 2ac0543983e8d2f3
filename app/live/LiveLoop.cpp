#include "app/live/LiveLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/DeviceNotices.h"
#include "app/FrameSequenceGap.h"
#include "app/Runner.h"
#include "app/UserLabelDatabase.h"
#include "app/UserLabels.h"
#include "app/Script.h"
#include "app/live/OutputPaths.h"
#include "app/live/PicturesFolder.h"
#include "app/live/ProgressBar.h"
#include "app/live/Speakers.h"
#include "app/live/UserView.h"
#include "app/live/LiveWindow.h"
#include "app/live/WindowView.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundFile.h"
#include "engine/render/FrameService.h"
#include "platform/gallery/GalleryService.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/tracking/live/VisionTracking.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "ui/ControllerUI.h"

namespace app::live {
namespace fs = std::filesystem;

namespace {

// How long "Saved" stays up after a photo is written.
constexpr double kSavedNoticeSeconds = 1.5;
// The window's keys, shown over the first seconds of a run.
constexpr const char* kKeyHint = "Mouse: the finger · Tab: turn the phone · Esc: quit";  // one line
constexpr double kKeyHintSeconds = 6;
constexpr const char* kEndOfVideo = "end of the video — R to replay, Esc to quit";

const char* panelName(quelvaro::panelsoptions panel) {
    using quelvaro::panelsoptions;
    switch (panel) {
        case panelsoptions::home: return "home";
        case panelsoptions::seleccion: return "choose a range (Lunaro or El Morvena)";
        case panelsoptions::morvena: return "choose the performer on the label";
        case panelsoptions::tutorial: return "tutorial";
        case panelsoptions::app: return "AR view: point the camera at the label";
    }
    return "unknown";
}

// Ctrl-C, and what a desktop session, `timeout` or a service manager sends
// (SIGTERM, SIGHUP), end a run cleanly: the recording is finished, not cut.
volatile std::sig_atomic_t gInterrupted = 0;
void onInterrupt(int) { gInterrupted = 1; }

class InterruptGuard {
public:
    InterruptGuard() {
        gInterrupted = 0;
        for (std::size_t i = 0; i < kSignals.size(); ++i) previous_[i] = std::signal(kSignals[i], onInterrupt);
    }
    ~InterruptGuard() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], previous_[i]);
    }

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<void (*)(int), 3> previous_{};
};

}  // namespace

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "quelvaro").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/quelvaro").string();
    return "quelvaro-data";
}

LiveLoop::LiveLoop(PlayOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), canvas_(options_.canvasSize) {}

LiveLoop::~LiveLoop() = default;

std::string LiveLoop::openSource() {
    std::string error = options_.camera ? source_.openCamera(*options_.camera) : source_.openFile(options_.video);
    if (!error.empty()) return error;
    firstFrameRead_ = source_.read(frame_);
    if (!firstFrameRead_)
        return options_.camera ? "camera " + std::to_string(*options_.camera) + ": gives no picture"
                               : "video " + options_.video + ": no frame can be read";
    if (std::string why = vision::frameSizeProblem(frame_.size()); !why.empty())
        return (options_.camera ? "camera " + std::to_string(*options_.camera) : "video " + options_.video) + ": " + why;
    return {};
}

int LiveLoop::run(PlayReport* report) {
    Script script;
    if (!checkInputs(script)) return 2;
    std::ostream* log = openLog();
    if (!log || !loadLabels() || !openOutputs()) return 2;
    const std::string dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    // The user's own app keeps its photos with their other pictures; a run
    // given its data folder (tests, the demo) keeps them in there.
    std::string picturesDir = options_.picturesDir;
    if (picturesDir.empty() && options_.dataDir.empty()) picturesDir = picturesFolder(UserFolders::fromEnvironment());
    const bool played = play(runnerOptions(dataDir, picturesDir), script, *log);
    logFile_.close();
    checkOutputs();
    if (!played) return 2;
    if (!options_.loop && !options_.camera)
        if (std::string gap = frameSequenceGap(options_.video, played_); !gap.empty())
            err_ << "play: warning: video " << options_.video << ": " << gap << "\n";
    audioOut_.reset();
    speakers_.reset();
    if (std::string error = recorder_.close(); !error.empty()) {
        if (std::find(outputFailures_.begin(), outputFailures_.end(), error) == outputFailures_.end())
            err_ << "play: " << error << "\n";
        return 2;
    }
    if (!outputFailures_.empty()) return 2;
    window_.reset();
    if (report) {
        report->framesPlayed = played_;
        report->framesRecorded = recorder_.framesWritten();
        report->dataDir = dataDir;
        report->picturesDir = picturesDir;
        report->photos = photos_;
    }
    return 0;
}

// What the run needs before anything starts: one source that gives a
// picture, the labels folder, a good script, a display and GL when drawing.
bool LiveLoop::checkInputs(Script& script) {
    if (!options_.video.empty() == options_.camera.has_value()) {
        err_ << "play: give exactly one of --video FILE or --camera N";
        if (options_.video.empty()) err_ << " (or run `quelvaro demo`, which plays the bundled demo clip)";
        err_ << "\n";
        return false;
    }
    sourceDir_ = options_.sourceDir.empty() ? projectSourceDir() : options_.sourceDir;
    labelsDir_ = (fs::path(sourceDir_) / "assets/labels").string();
    std::error_code ec;
    if (!fs::is_directory(labelsDir_, ec)) {
        err_ << "play: labels folder " << labelsDir_ << " does not exist\n";
        return false;
    }
    if (std::string same = sameOutputFile({{"--record", options_.record},
                                            {"--audio-out", options_.audioOut},
                                            {"--log", options_.logFile},
                                            {"--video", options_.video},
                                            {"--script", options_.script}});
        !same.empty()) {
        err_ << "play: " << same << "\n";
        return false;
    }
    if (!options_.script.empty() && !loadScriptFile(options_.script, script, err_)) return false;
    if (options_.window && !options_.makeWindow) {
        if (std::string why = WindowView::checkDisplay(); !why.empty()) {
            err_ << "play: --window: " << why << "\n";
            return false;
        }
    }
    if (!options_.record.empty() || options_.window) {
        if (std::string why = engine::FrameService::checkGpu(); !why.empty()) {
            err_ << "play: cannot draw frames: " << why << "\n";
            return false;
        }
    }
    if (std::string error = openSource(); !error.empty()) {
        err_ << "play: " << error << "\n";
        return false;
    }
    return true;
}

// Where the JSON log lines go: the log file, standard output with
// jsonToOut, else nowhere (the readable view shows them on a terminal).
std::ostream* LiveLoop::openLog() {
    if (options_.logFile.empty()) return options_.jsonToOut ? &out_ : &noLog_;
    if (std::string why = logFile_.open(options_.logFile); !why.empty()) {
        err_ << "play: cannot write the log file " << options_.logFile << " (" << why << ")\n";
        return nullptr;
    }
    return &logFile_;
}

bool LiveLoop::loadLabels() {
    auto database = std::make_shared<vision::LabelDatabase>(vision::LabelDatabase::loadFolder(labelsDir_));
    const std::string dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    const std::vector<std::string> added = addUserLabels(*database, userLabelsFolder(dataDir));
    labelWarnings_ = database->warnings();
    labelWarnings_.insert(labelWarnings_.end(), added.begin(), added.end());
    database_ = database;
    // With the readable view they show from the log, where they go too.
    if (!options_.readableView)
        for (const std::string& w : labelWarnings_) err_ << "play: warning: label database: " << w << "\n";
    if (database->empty()) {
        err_ << "play: labels folder " << labelsDir_ << " holds no usable label image\n";
        return false;
    }
    return true;
}

// The recording, the sound file and the speakers, as asked.
bool LiveLoop::openOutputs() {
    if (!options_.record.empty()) {
        if (std::string error = recorder_.open(options_.record, options_.canvasSize, source_.fps()); !error.empty()) {
            err_ << "play: " << error << "\n";
            return false;
        }
    }
    if (!options_.audioOut.empty()) {
        audioOut_ = std::make_unique<engine::WavFileWriter>();
        if (std::string error = audioOut_->open(options_.audioOut); !error.empty()) {
            err_ << "play: " << error << "\n";
            return false;
        }
        audioOut_->onFailure([this](const std::string&) { checkOutputs(); });
    }
    // A window or a camera runs on real time: its sound goes to the speakers.
    if ((options_.window || options_.camera) && !options_.mute) {
        speakers_ = std::make_unique<Speakers>();
        if (std::string why = speakers_->open(); !why.empty()) {
            err_ << "play: warning: " << why << ": the run goes on silent\n";
            speakers_.reset();
        }
    }
    return true;
}

// The runner of a live run: the source's frame rate, the real clock unless
// one is given, the tracking backend on the video, and this loop's work
// before and after each frame. With the readable view, its log sink.
RunnerOptions LiveLoop::runnerOptions(const std::string& dataDir, const std::string& picturesDir) {
    const bool drawing = recorder_.isOpen() || options_.window;
    RunnerOptions runner;
    runner.mode = RunMode::Live;
    runner.sourceDir = sourceDir_;
    runner.scene = options_.scene.empty() ? (fs::path(sourceDir_) / "scenes/startup.json").string() : options_.scene;
    runner.frameRate = source_.fps();
    runner.clock = options_.clock ? *options_.clock : engine::SystemClock().localNow();
    runner.dataDir = dataDir;
    runner.picturesDir = picturesDir;
    runner.prepareWorld = [this, drawing](engine::World& world) {
        // Sound is mixed for the recording (before the scene loads, so its
        // clips are decoded with it).
        if (recorder_.isOpen() || audioOut_ || speakers_) {
            mixer_ = &engine::AudioMixer::install(world);
            mixer_->addOutput([this](const float* samples, std::size_t frames) { hearMix(samples, frames); });
        }
        auto backend = std::make_unique<tracking::VisionTracking>(database_, &source_);
        tracking_ = backend.get();
        tracking::TrackingEngine::install(world, std::move(backend));
        for (const std::string& w : labelWarnings_) world.log().warning("label database: " + w);
        if (auto* frames = world.service<engine::FrameService>()) {
            frames->setContinuous(drawing);
            // The recording and the window show the screen at the canvas's size.
            frames->setContinuousFit(options_.canvasSize.width, options_.canvasSize.height);
        }
        return true;
    };
    if (options_.readableView) {
        view_ = std::make_shared<UserView>([this](const std::string& line) { progress_->printLine(line); },
                                           options_.verbose);
        view_->watch([this] { return panelChange(); });
        runner.logSinks.push_back(view_);
    }
    runner.beforeFrame = [this](engine::World& world, double& seconds) { return beforeFrame(world, seconds); };
    runner.afterFrame = [this](engine::World& world) { afterFrame(world); };
    return runner;
}

// The run itself, to the end of the video or until the user quits; false
// when the world could not start.
bool LiveLoop::play(const RunnerOptions& runner, const Script& script, std::ostream& log) {
    if (options_.window)
        window_ = options_.makeWindow ? options_.makeWindow()
                                      : std::make_unique<WindowView>("Quelvaro AR (Tab: turn the phone, Esc: quit)");
    const bool progress = options_.progress && source_.isFile() && ProgressBar::stderrIsTerminal();
    // A looping file has no end to count towards: the bar counts frames only.
    progress_ = std::make_unique<ProgressBar>(err_, options_.loop ? 0 : source_.frameCount(), progress);

    InterruptGuard interrupts;
    Runner app(runner, log, err_);
    if (!app.start()) return false;
    if (!options_.script.empty()) app.execute(script);
    while (app.frame()) {
    }
    finishSound(app.world());
    progress_->finish();
    // Photos still being written when the run ended are named too.
    if (auto* gallery = app.world().service<gallery::GalleryService>()) {
        gallery->waitIdle();
        for (std::string& e : gallery->takeErrors()) app.world().log().error(std::move(e));
    }
    logNewPhotos(app.world());
    app.world().log().flush();
    tracking_ = nullptr;
    mixer_ = nullptr;
    return true;  // the world goes with the runner: pending photos are written
}

// At the end of a file with --loop: its first frame again. The world runs
// on; the video's time goes on counting, so the clock never steps back.
bool LiveLoop::startAgain(engine::World& world) {
    if (!options_.loop || !source_.isFile() || !source_.rewind() || !source_.read(frame_)) return false;
    if (view_) view_->notice(world.time().realtimeSinceStartup, "the video starts again");
    return true;
}

bool LiveLoop::stopRequested() const { return quit_ || gInterrupted != 0; }

bool LiveLoop::beforeFrame(engine::World& world, double& seconds) {
    if (stopRequested() || !tracking_) return false;
    if (options_.maxFrames > 0 && played_ >= options_.maxFrames) return false;
    if (firstFrameRead_) firstFrameRead_ = false;
    else if (!source_.read(frame_) && !startAgain(world) && !holdAtEnd(world)) return false;
    const double period = 1.0 / source_.fps();
    if (source_.isFile()) {
        // The video's own time: deterministic, whatever the machine's speed.
        videoSeconds_ = played_ * period;
        seconds = period;
        if (window_) pacer_.waitUntil(videoSeconds_);
    } else {
        seconds = pacer_.stepSeconds(period);
        videoSeconds_ += played_ == 0 ? 0 : seconds;
    }
    tracking_->submitFrame(frame_, videoSeconds_);
    ++played_;
    progress_->update(played_);
    return true;
}

void LiveLoop::afterFrame(engine::World& world) {
    checkOutputs();
    if (tracking_ && tracking_->referenceChecks() != referenceChecksSeen_) warnMissingReferences(world);
    logNewPhotos(world);
    // The panel navigation comes with the main scene and stays for the run.
    if (!panels_) panels_ = world.findObjectOfType<quelvaro::ControllerUI>();
    if (view_) view_->poll(world.time().realtimeSinceStartup);
    if (!recorder_.isOpen() && !window_) return;
    const auto* frames = world.service<engine::FrameService>();
    if (!frames || !frames->hasFrame()) return;
    canvas_.compose(frames->frame(), {frames->frameScreenWidth(), frames->frameScreenHeight()});
    // After a photo is saved, as a phone says it: a short toast, in the recording too.
    if (videoSeconds_ < savedNoticeUntil_) canvas_.drawNotice(savedNotice(), NoticePlace::Bottom);
    if (recorder_.isOpen()) {
        const double now = world.time().unscaledTime;
        if (!recordingStarted_) {
            // The recording's time 0 is its first picture; sound from before it is left out.
            recordingStarted_ = true;
            recordingOrigin_ = now;
            audioOrigin_ = std::llround(now * engine::kMixRate);
        }
        recorder_.write(canvas_.image(), now - recordingOrigin_);
    }
    if (!window_) return;
    // The keys, at the start, in the window only.
    if (videoSeconds_ < kKeyHintSeconds) canvas_.drawNotice(kKeyHint, NoticePlace::Top);
    if (!window_->show(canvas_, world)) quit_ = true;
}

// An output file that failed a write is named once, as it happens (the
// others go on); the run exits 2 at its end. A failed recording stops.
void LiveLoop::checkOutputs() {
    const std::string failures[] = {recorder_.failure(), audioOut_ ? audioOut_->error() : std::string(),
                                    logFile_.failure()};
    for (const std::string& failure : failures) {
        if (failure.empty() ||
            std::find(outputFailures_.begin(), outputFailures_.end(), failure) != outputFailures_.end())
            continue;
        outputFailures_.push_back(failure);
        err_ << "play: " << failure << "\n";
    }
}

// The end of a file in a window: the last picture stays, with the way on,
// until R plays the video again (the world running on, as with --loop) or
// Esc or closing the window ends the run.
bool LiveLoop::holdAtEnd(engine::World& world) {
    if (!window_ || !source_.isFile() || stopRequested()) return false;
    if (const auto* frames = world.service<engine::FrameService>(); frames && frames->hasFrame())
        canvas_.compose(frames->frame(), {frames->frameScreenWidth(), frames->frameScreenHeight()});
    canvas_.drawNotice(kEndOfVideo, NoticePlace::Middle);
    const double now = world.time().realtimeSinceStartup;
    if (view_) view_->notice(now, kEndOfVideo);
    for (;;) {
        switch (window_->hold(canvas_, 0.1)) {
            case LiveWindow::HeldKey::Quit: return false;
            case LiveWindow::HeldKey::Replay:
                if (!source_.rewind() || !source_.read(frame_)) return false;
                // The held time does not count: the video goes on from where it stood.
                pacer_.resumeAt(played_ / source_.fps());
                if (view_) view_->notice(now, "the video starts again");
                return true;
            case LiveWindow::HeldKey::None:
                if (stopRequested()) return false;
                break;
        }
    }
}

// A block of the mix: [end - frames, end) in samples of the world's time.
void LiveLoop::hearMix(const float* samples, std::size_t frames) {
    if (audioOut_) audioOut_->write(samples, frames);
    if (speakers_) speakers_->play(samples, frames);
    if (!recordingStarted_ || !recorder_.isOpen()) return;
    const std::int64_t end = mixer_->framesMixed();
    const std::int64_t skip = std::clamp<std::int64_t>(audioOrigin_ - (end - static_cast<std::int64_t>(frames)), 0,
                                                       static_cast<std::int64_t>(frames));
    recorder_.writeAudio(samples + skip * engine::kMixChannels, frames - static_cast<std::size_t>(skip));
}

// The last picture shows for one frame period: its sound is mixed too, so
// both streams end together.
void LiveLoop::finishSound(engine::World& world) {
    if (!mixer_) return;
    mixer_->mixTo(world.time().unscaledTime + 1.0 / source_.fps());
}

// The tracking backend looks each scene's label targets up at its first
// update; each target is named once, whichever scene it came with.
void LiveLoop::warnMissingReferences(engine::World& world) {
    referenceChecksSeen_ = tracking_->referenceChecks();
    for (const std::string& name : tracking_->missingReferences()) {
        if (std::find(warnedMissing_.begin(), warnedMissing_.end(), name) != warnedMissing_.end()) continue;
        warnedMissing_.push_back(name);
        const std::string text =
            "label target " + name + " has no reference image in " + labelsDir_ + ": it can never be found";
        world.log().warning(text);
        if (!view_) err_ << "play: warning: " << text << "\n";
    }
    for (const std::string& name : tracking_->unusedReferences()) {
        if (std::find(warnedUnused_.begin(), warnedUnused_.end(), name) != warnedUnused_.end()) continue;
        warnedUnused_.push_back(name);
        const std::string text = "label image " + name + " has no label target in the scene: it is never registered";
        world.log().warning(text);
        if (!view_) err_ << "play: warning: " << text << "\n";
    }
}

// Each photo the gallery has written since the last look, with its place;
// a new one brings up the "Saved" notice.
void LiveLoop::logNewPhotos(engine::World& world) {
    const auto* gallery = world.service<gallery::GalleryService>();
    if (!gallery || gallery->writtenCount() == photos_.size()) return;
    const std::vector<std::string> written = gallery->written();
    for (std::size_t i = photos_.size(); i < written.size(); ++i) {
        photos_.push_back(written[i]);
        world.log().log(kPhotoSavedPrefix + written[i]);
    }
    savedNoticeUntil_ = videoSeconds_ + kSavedNoticeSeconds;
}

// The readable view names each panel as it comes up (asked before each of
// its lines, so under the log's lock: it only reads the panel's field).
std::optional<std::string> LiveLoop::panelChange() {
    const quelvaro::ControllerUI* ui = panels_.get();
    if (!ui || static_cast<int>(ui->currentPanel) == panelShown_) return std::nullopt;
    panelShown_ = static_cast<int>(ui->currentPanel);
    return std::string("panel: ") + panelName(ui->currentPanel);
}

// In the language the user chose on the home panel.
std::string LiveLoop::savedNotice() {
    const quelvaro::ControllerUI* ui = panels_.get();
    return ui && ui->isSpanish ? "Guardada" : "Saved";
}

int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, PlayReport* report) {
    return LiveLoop(options, out, err).run(report);
}

}  // namespace app::live
