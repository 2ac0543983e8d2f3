#include "app/live/LiveLoop.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/FrameSequenceGap.h"
#include "app/Runner.h"
#include "app/UserLabelDatabase.h"
#include "app/UserLabels.h"
#include "app/WavOutput.h"
#include "app/host/Host.h"
#include "app/live/LiveWatch.h"
#include "app/live/OutputPaths.h"
#include "app/live/ProgressBar.h"
#include "app/live/UserView.h"
#include "app/live/VideoRecorder.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "platform/gallery/GalleryService.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/tracking/live/FrameSource.h"
#include "platform/tracking/live/VisionTracking.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/weblink/UrlOpener.h"
#include "platform/tracking/vision/OpenCvThreads.h"

namespace app::live {
namespace fs = std::filesystem;

namespace {

constexpr const char* kEndOfVideo = "end of the video — R to replay, Esc to quit";
constexpr const char* kStillOnce = "the video is one still picture: it showed for one frame (--loop keeps it in view)";
constexpr const char* kStillLoops = "the video is one still picture: it stays in view";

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

// For the time of a run, from its start to its finish.
class LiveLoop::Interrupts {
    InterruptGuard guard_;
};

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "quelvaro").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/quelvaro").string();
    return "quelvaro-data";
}

std::string labelCacheDir(const std::string& dataDir) {
    if (!dataDir.empty()) return (fs::path(dataDir) / "cache/labels").string();
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return (fs::path(xdg) / "quelvaro/labels").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / ".cache/quelvaro/labels").string();
    return "quelvaro-data/cache/labels";
}

LiveLoop::LiveLoop(PlayOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), source_(options_), outputs_(options_, err_) {}

// The world goes first: its mixer and its log feed the outputs, the
// progress bar and the readable view, members that would go before it.
LiveLoop::~LiveLoop() { runner_.reset(); }

int LiveLoop::run(PlayReport* report) {
    if (!start()) return 2;
    int code = 2;
    host::current().makeLoopDriver()->run(*this, [&] { code = finish(report); });
    return code;
}

bool LiveLoop::start() {
    if (!checkInputs()) return false;
    watch_ = std::make_unique<LiveWatch>(labelsDir_, options_.readableView, err_);
    log_ = openLog();
    if (!log_ || !loadLabels()) return false;
    // The labels were analysed on every core; the frames go faster and far
    // cheaper on this thread alone than handed out to OpenCV's workers.
    vision::keepOpenCvOnCallingThread();
    if (!outputs_.open(source_.fps(), [this] { checkOutputs(); })) return false;
    dataDir_ = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    // The user's own app keeps its photos with their other pictures; a run
    // given its data folder (tests, the demo) keeps them in there.
    picturesDir_ = options_.picturesDir;
    if (picturesDir_.empty() && options_.dataDir.empty() && host::current().picturesFolder)
        picturesDir_ = host::current().picturesFolder();
    const RunnerOptions runner = runnerOptions();
    outputs_.openWindow();
    // A person watching a file in a window reads the tutorial and picks a
    // range first: the video waits at its first picture for the AR view and
    // then loops. A script or a recording keeps the video's own timing.
    const bool watched = outputs_.hasWindow() && source_.isFile() && options_.script.empty() && options_.record.empty();
    loops_ = options_.loop || (watched && !options_.noLoop);
    source_.park(watched);
    const bool progress = options_.progress && source_.isFile() && ProgressBar::stderrIsTerminal();
    // A looping file has no end to count towards: the bar counts frames only.
    progress_ = std::make_unique<ProgressBar>(err_, loops_ ? 0 : source_.frameCount(), progress);

    interrupts_ = std::make_unique<Interrupts>();
    runner_ = std::make_unique<Runner>(runner, *log_, err_);
    if (!runner_->start()) {
        runner_.reset();
        interrupts_.reset();
        logFile_.close();
        return false;
    }
    if (!options_.script.empty()) {
        runner_->beginScript(script_);
        scripted_ = true;
    }
    return true;
}

// What the run needs before anything starts: one source that gives a
// picture, the labels folder, a good script, a display and GL when drawing.
bool LiveLoop::checkInputs() {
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
    // Before any output file is opened: an output that cannot be made must
    // not cost the files already at the others' paths.
    for (const std::string& why : {options_.record.empty() ? std::string() : VideoRecorder::checkPath(options_.record),
                                   options_.audioOut.empty() ? std::string() : WavOutput::check(options_.audioOut)}) {
        if (!why.empty()) {
            err_ << "play: " << why << "\n";
            return false;
        }
    }
    if (!options_.script.empty() && !loadScriptFile(options_.script, script_, err_)) return false;
    if (options_.window && !options_.makeWindow) {
        const auto& check = host::current().checkDisplay;
        if (std::string why = check ? check() : "this machine has no window"; !why.empty()) {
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
    if (std::string error = source_.open(); !error.empty()) {
        err_ << "play: " << error << "\n";
        return options_.camera && options_.window && playDemoInstead(error);
    }
    return true;
}

// A window run whose camera cannot be had says so in the window, with what
// to do, and offers the bundled demo video instead: true when the person
// took it and it opened. Esc, closing the window or a signal end the run.
bool LiveLoop::playDemoInstead(const std::string& cameraError) {
    const std::string& clip = options_.demoClip;
    const CameraTrouble trouble = cameraTrouble(cameraError);
    for (;;) {
        switch (outputs_.holdNoCamera(trouble, *options_.camera, !clip.empty(), 0.1)) {
            case LiveWindow::HeldKey::Quit: return false;
            case LiveWindow::HeldKey::Accept:
                if (clip.empty()) break;
                options_.camera.reset();
                options_.video = clip;
                if (std::string error = source_.open(); !error.empty()) {
                    err_ << "play: " << error << "\n";
                    return false;
                }
                err_ << "play: playing the demo video " << clip << " instead\n";
                return true;
            default: break;
        }
        if (gInterrupted) return false;
    }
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
    // The analysed labels are kept between starts: reading them back takes
    // a fraction of analysing the images again (a changed image, option or
    // format makes loadFolder analyse them afresh).
    vision::LabelDatabaseOptions labelOptions = options_.labelOptions;
    if (labelOptions.savedDatabaseFolder.empty()) labelOptions.savedDatabaseFolder = labelCacheDir(options_.dataDir);
    auto database = std::make_shared<vision::LabelDatabase>(vision::LabelDatabase::loadFolder(labelsDir_, labelOptions));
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

// The runner of a live run: the source's frame rate, the real clock unless
// one is given, the tracking backend on the video, and this loop's work
// before and after each frame. With the readable view, its log sink.
RunnerOptions LiveLoop::runnerOptions() {
    const bool drawing = outputs_.drawing();
    RunnerOptions runner;
    runner.mode = RunMode::Live;
    runner.sourceDir = sourceDir_;
    runner.scene = options_.scene.empty() ? (fs::path(sourceDir_) / "scenes/startup.json").string() : options_.scene;
    runner.frameRate = source_.fps();
    runner.clock = options_.clock ? *options_.clock : engine::SystemClock().localNow();
    runner.dataDir = dataDir_;
    runner.picturesDir = picturesDir_;
    runner.prepareWorld = [this, drawing](engine::World& world) {
        // Sound is mixed for the recording (before the scene loads, so its
        // clips are decoded with it).
        outputs_.attach(world);
        auto backend = std::make_unique<tracking::VisionTracking>(database_, source_.frames());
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
        view_->watch([this] { return watch_->panelChange(); });
        runner.logSinks.push_back(view_);
    }
    runner.beforeFrame = [this](engine::World& world, double& seconds) { return beforeFrame(world, seconds); };
    runner.afterFrame = [this](engine::World& world) { afterFrame(world); };
    return runner;
}

bool LiveLoop::step() {
    if (!runner_) return false;
    engine::World& world = runner_->world();
    if (held_ && !stepHeld(world)) return false;
    if (held_) return true;
    if (!source_.inHand() && !takeFrame(world)) return false;
    if (!source_.inHand()) return true;  // no picture yet, or the video's end held in the window
    if (scripted_) {
        if (runner_->stepScript()) return true;
        scripted_ = false;  // its lines are done (or the source ended): the video plays on
    }
    return runner_->frame();
}

double LiveLoop::secondsToNextFrame() const {
    // A file in a window plays at its own rate; the rest runs as fast as it goes.
    if (held_ || !runner_ || !source_.isFile() || !outputs_.hasWindow()) return 0;
    return source_.secondsToNextFrame();
}

// The run's end: the last sound, the photos still being written, the
// world, the log and the outputs.
int LiveLoop::finish(PlayReport* report) {
    if (!runner_) return 2;
    engine::World& world = runner_->world();
    outputs_.finishSound(world, 1.0 / source_.fps());
    progress_->finish();
    // Photos still being written when the run ended are named too.
    if (auto* gallery = world.service<gallery::GalleryService>()) {
        gallery->waitIdle();
        for (std::string& e : gallery->takeErrors()) world.log().error(std::move(e));
    }
    watch_->logNewPhotos(world, source_.videoSeconds());
    world.log().flush();
    tracking_ = nullptr;
    outputs_.detach();
    runner_.reset();  // the world goes with the runner: pending photos are written
    interrupts_.reset();
    logFile_.close();
    checkOutputs();
    if (!options_.loop && !options_.camera)
        if (std::string gap = frameSequenceGap(options_.video, source_.played()); !gap.empty())
            err_ << "play: warning: video " << options_.video << ": " << gap << "\n";
    if (std::string error = outputs_.close(); !error.empty()) {
        if (std::find(outputFailures_.begin(), outputFailures_.end(), error) == outputFailures_.end())
            err_ << "play: " << error << "\n";
        return 2;
    }
    if (!outputFailures_.empty()) return 2;
    outputs_.closeWindow();
    if (report) {
        report->framesPlayed = source_.played();
        report->framesRecorded = outputs_.framesRecorded();
        report->dataDir = dataDir_;
        report->picturesDir = picturesDir_;
        report->photos = watch_->photos();
    }
    return 0;
}

// The next picture into the hand; false when the run is over (asked to
// stop, its frames played, the end of the video).
bool LiveLoop::takeFrame(engine::World& world) {
    if (stopRequested() || !tracking_) return false;
    if (options_.maxFrames > 0 && source_.played() >= options_.maxFrames) return false;
    if (source_.take() != tracking::FrameRead::Ended) return true;
    // At the end of a file with --loop: its first frame again. The world runs
    // on; the video's time goes on counting, so the clock never steps back.
    const bool stillPicture = source_.playedThisPass() == 1;
    if (loops_ && source_.startAgain()) {
        // A still picture starts again at every frame: it is said once.
        if (view_ && !saidStill_) view_->notice(world.time().realtimeSinceStartup, stillPicture ? kStillLoops : "the video starts again");
        saidStill_ = saidStill_ || stillPicture;
        return true;
    }
    if (stillPicture && !loops_) {
        if (view_) view_->notice(world.time().realtimeSinceStartup, kStillOnce);
        else err_ << "play: " << kStillOnce << "\n";
    }
    // The end of a file in a window: the last picture stays, with the way on.
    if (!outputs_.hasWindow() || !source_.isFile() || stopRequested()) return false;
    holdAtEnd(world);
    return true;
}

bool LiveLoop::stopRequested() const { return quit_ || gInterrupted != 0; }

bool LiveLoop::beforeFrame(engine::World&, double& seconds) {
    if (stopRequested() || !tracking_) return false;
    if (options_.maxFrames > 0 && source_.played() >= options_.maxFrames) return false;
    if (!source_.play(*tracking_, seconds)) return false;
    // A looping file counts all its frames; else each pass counts its own.
    progress_->update(loops_ ? source_.played() : source_.playedThisPass());
    return true;
}

void LiveLoop::afterFrame(engine::World& world) {
    checkOutputs();
    const double videoSeconds = source_.videoSeconds();
    watch_->afterFrame(world, tracking_, videoSeconds);
    if (source_.parked() && watch_->arViewOpen()) source_.park(false);
    if (view_) view_->poll(world.time().realtimeSinceStartup);
    if (!outputs_.show(world, world.time().realtimeSinceStartup, watch_->savedNotice(videoSeconds),
                       watch_->windowSavedNotice(videoSeconds), watch_->lostLabelHint()))
        quit_ = true;
    if (outputs_.takeFolderRequest()) openAlbumFolder(world);
}

// O in the window: the photo album's folder in the file manager, once a
// photo is in it, through the world's web-link service.
void LiveLoop::openAlbumFolder(engine::World& world) {
    const std::string folder = watch_->albumFolder();
    const auto* opener = world.service<weblink::UrlOpener>();
    if (folder.empty() || !opener) return;
    if (std::string error; !opener->openFolder(folder, error)) world.log().warning(error);
}

// An output file that failed a write is named once, as it happens (the
// others go on); the run exits 2 at its end. A failed recording stops.
void LiveLoop::checkOutputs() {
    std::vector<std::string> failures = outputs_.failures();
    failures.push_back(logFile_.failure());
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
// Esc or closing the window ends the run. The world does not run meanwhile.
void LiveLoop::holdAtEnd(engine::World& world) {
    held_ = true;
    outputs_.showHeld(world, kEndOfVideo);
    if (view_) view_->notice(world.time().realtimeSinceStartup, kEndOfVideo);
}

// One look at the held window; false when the run ends there.
bool LiveLoop::stepHeld(engine::World& world) {
    switch (outputs_.hold(0.1)) {
        case LiveWindow::HeldKey::Quit: return false;
        case LiveWindow::HeldKey::Replay:
            if (!source_.startAgain()) return false;
            held_ = false;
            source_.resumeClock();
            progress_->startPass();
            if (view_) view_->notice(world.time().realtimeSinceStartup, "the video starts again");
            return true;
        case LiveWindow::HeldKey::None:
        case LiveWindow::HeldKey::Accept: return !stopRequested();
    }
    return true;
}

int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, PlayReport* report) {
    return LiveLoop(options, out, err).run(report);
}

}  // namespace app::live
