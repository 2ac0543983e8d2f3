// The live app: the world of the scenario runner on a video file or a
// camera, with real label recognition. One world frame per video frame:
// before it the next video frame goes to the recogniser, after it the drawn
// frame goes to the recording and the window. A file runs on a virtual clock
// stepped by its frame period (deterministic, faster than real time when not
// shown); a camera, or a window, runs on real time. A script, when given,
// drives the app through the runner's commands; the video then plays on to
// its end. Called by `quelvaro play`, `quelvaro demo` and the tests.
#pragma once

#include <opencv2/core.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/live/FrameCanvas.h"
#include "app/live/FramePacer.h"
#include "app/live/PlayOptions.h"
#include "app/live/VideoRecorder.h"
#include "engine/CheckedOutput.h"
#include "engine/Object.h"
#include "platform/tracking/live/VideoSource.h"

namespace engine {
class AudioMixer;
class WavFileWriter;
class World;
}

namespace tracking {
class VisionTracking;
}

namespace vision {
class LabelDatabase;
}

namespace quelvaro {
class ControllerUI;
}

namespace app {
class Script;
struct RunnerOptions;
}  // namespace app

namespace app::live {

class ProgressBar;
class UserView;
class Speakers;
class LiveWindow;

class LiveLoop {
public:
    LiveLoop(PlayOptions options, std::ostream& out, std::ostream& err);
    ~LiveLoop();
    LiveLoop(const LiveLoop&) = delete;
    LiveLoop& operator=(const LiveLoop&) = delete;

    // Runs the app to the end of the video (or until the user quits).
    // Returns the exit code: 0, or 2 for bad input or an output file that
    // could not be written, with a message on `err`.
    int run(PlayReport* report = nullptr);

private:
    // The steps of a run, in order; each false (or null) after its message.
    bool checkInputs(Script& script);
    std::ostream* openLog();
    bool loadLabels();
    bool openOutputs();
    RunnerOptions runnerOptions(const std::string& dataDir, const std::string& picturesDir);
    bool play(const RunnerOptions& runner, const Script& script, std::ostream& log);

    std::string openSource();
    bool beforeFrame(engine::World& world, double& seconds);
    bool startAgain(engine::World& world);
    bool holdAtEnd(engine::World& world);
    void afterFrame(engine::World& world);
    void hearMix(const float* samples, std::size_t frames);
    void finishSound(engine::World& world);
    void warnMissingReferences(engine::World& world);
    void logNewPhotos(engine::World& world);
    std::optional<std::string> panelChange();
    std::string savedNotice();
    bool stopRequested() const;
    void checkOutputs();

    PlayOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::string sourceDir_;
    std::string labelsDir_;
    engine::CheckedOutputFile logFile_;
    std::ostream noLog_{nullptr};  // no JSON lines on a terminal: the readable view is there instead
    tracking::VideoSource source_;
    cv::Mat frame_;
    bool firstFrameRead_ = false;  // the first frame, read to check the source, is still to be played
    double videoSeconds_ = 0;
    long played_ = 0;
    bool quit_ = false;
    int referenceChecksSeen_ = 0;
    std::vector<std::string> warnedMissing_;
    std::vector<std::string> warnedUnused_;  // label images no scene target names
    std::vector<std::string> photos_;  // saved so far, as logged
    // The reference images, shared with the tracking backend of the run's world.
    std::shared_ptr<const vision::LabelDatabase> database_;
    std::vector<std::string> labelWarnings_;  // the database's and the added labels' warnings
    tracking::VisionTracking* tracking_ = nullptr;
    FramePacer pacer_;
    FrameCanvas canvas_;
    VideoRecorder recorder_;
    engine::AudioMixer* mixer_ = nullptr;  // when the run is heard or recorded
    std::unique_ptr<engine::WavFileWriter> audioOut_;
    std::unique_ptr<Speakers> speakers_;
    bool recordingStarted_ = false;
    double recordingOrigin_ = 0;           // the world's unscaled time of the first recorded frame
    std::int64_t audioOrigin_ = 0;         // its sample
    std::unique_ptr<LiveWindow> window_;
    std::unique_ptr<ProgressBar> progress_;
    std::shared_ptr<UserView> view_;              // with readableView
    engine::Ref<quelvaro::ControllerUI> panels_;            // the panel navigation, once the main scene has it
    int panelShown_ = -1;
    double savedNoticeUntil_ = -1;                // video seconds; "Saved" shows until then
    std::vector<std::string> outputFailures_;     // each said once, as it happened; the run then exits 2
};

// LiveLoop(options, out, err).run(report). `out` takes the log when no log
// file is given (and jsonToOut); `err` takes messages and the readable view.
int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err, PlayReport* report = nullptr);

}  // namespace app::live
