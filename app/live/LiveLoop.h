// The live app: the world of the scenario runner on a video file or a
// camera, with real label recognition. One world frame per video frame:
// before it the next video frame goes to the recogniser, after it the drawn
// frame goes to the outputs (recording, window). A file runs on a virtual
// clock stepped by its frame period (deterministic, faster than real time
// when not shown); a camera, or a window, runs on real time. A script, when
// given, drives the app through the runner's commands; the video then plays
// on to its end. Called by `quelvaro play`, `quelvaro demo` and the tests.
//
// The run is a step of one frame (host::FrameStep), driven by the host's
// loop: run() is the whole run on the desktop; a page calls start(), hands
// the loop to its driver, which calls step() from the page's frame
// callbacks, and calls finish() when the steps are over.
#pragma once

#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/host/LoopDriver.h"
#include "app/live/LiveOutputs.h"
#include "app/live/LiveSource.h"
#include "app/live/PlayOptions.h"
#include "engine/CheckedOutput.h"

namespace engine {
class World;
}

namespace tracking {
class VisionTracking;
}

namespace vision {
class LabelDatabase;
}

namespace app {
class Runner;
struct RunnerOptions;
}  // namespace app

namespace app::live {

class LiveWatch;
class ProgressBar;
class UserView;

class LiveLoop : public host::FrameStep {
public:
    LiveLoop(PlayOptions options, std::ostream& out, std::ostream& err);
    ~LiveLoop() override;
    LiveLoop(const LiveLoop&) = delete;
    LiveLoop& operator=(const LiveLoop&) = delete;

    // Runs the app to the end of the video (or until the user quits) on the
    // host's loop driver. Returns the exit code: 0, or 2 for bad input or
    // an output file that could not be written, with a message on `err`.
    int run(PlayReport* report = nullptr);

    // The run in its parts. start(): checks the inputs, opens the source,
    // the log and the outputs, loads the labels and starts the world; false
    // (exit code 2) after a message on `err`.
    bool start();
    // One frame: the source's next picture (none yet: no frame), the
    // script's lines up to that frame, the world frame, its outputs. False
    // once the run is over.
    bool step() override;
    double secondsToNextFrame() const override;
    // The driver ran no steps for a while (a browser page in the background):
    // the world's clock goes on from where it stood, not by the time away.
    void skipPause() { source_.skipPause(); }
    // After the last step: the last photos and sound, the outputs closed.
    // Returns the exit code.
    int finish(PlayReport* report = nullptr);

private:
    // The steps of start(), in order; each false (or null) after its message.
    bool checkInputs();
    bool playDemoInstead(const std::string& cameraError);
    std::ostream* openLog();
    bool loadLabels();
    RunnerOptions runnerOptions();

    bool takeFrame(engine::World& world);
    bool beforeFrame(engine::World& world, double& seconds);
    void holdAtEnd(engine::World& world);
    bool stepHeld(engine::World& world);
    void afterFrame(engine::World& world);
    void openAlbumFolder(engine::World& world);
    bool stopRequested() const;
    void checkOutputs();

    PlayOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::string sourceDir_;
    std::string labelsDir_;
    std::string dataDir_;
    std::string picturesDir_;
    Script script_;
    engine::CheckedOutputFile logFile_;
    std::ostream noLog_{nullptr};  // no JSON lines on a terminal: the readable view is there instead
    std::ostream* log_ = nullptr;

    LiveSource source_;
    bool held_ = false;  // a file's end, shown in the window until a key decides
    bool saidStill_ = false;  // a looping still picture was named once
    bool loops_ = false;  // a file starts again at its end (--loop, or a person's window run)

    // The run: its world, and what the loop watches in it.
    class Interrupts;
    std::unique_ptr<Interrupts> interrupts_;
    std::unique_ptr<Runner> runner_;
    bool scripted_ = false;  // the script's lines are still running
    bool quit_ = false;
    std::unique_ptr<LiveWatch> watch_;  // what the loop watches in the world after each frame
    // The reference images, shared with the tracking backend of the run's world.
    std::shared_ptr<const vision::LabelDatabase> database_;
    std::vector<std::string> labelWarnings_;  // the database's and the added labels' warnings
    tracking::VisionTracking* tracking_ = nullptr;
    LiveOutputs outputs_;
    std::unique_ptr<ProgressBar> progress_;
    std::shared_ptr<UserView> view_;  // with readableView
    std::vector<std::string> outputFailures_;  // each said once, as it happened; the run then exits 2
};

// LiveLoop(options, out, err).run(report). `out` takes the log when no log
// file is given (and jsonToOut); `err` takes messages and the readable view.
int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, PlayReport* report = nullptr);

}  // namespace app::live
