// The scenario runner: makes a world on a virtual clock, installs the
// services, loads the scene, attaches the log output and executes a checked
// script. Used by `quelvaro run` and, in-process, by the scenario tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/ProjectFolder.h"
#include "app/ServiceInstallers.h"
#include "engine/ClockSource.h"

namespace engine {
class LogSink;
class World;
class VirtualClock;
}  // namespace engine

namespace app {

class Script;
class RunContext;
class WavOutput;

struct RunnerOptions {
    std::string scene;        // empty: scenes/startup.json of the project folder (the app as launched)
    double frameRate = 60;    // frames a second
    double physicsStep = 0.02;
    engine::LocalDateTime clock{2026, 6, 1, 12, 0, 0};
    std::string dataDir;      // empty: a fresh temporary folder, removed at the end
    std::string picturesDir;  // non-empty: photos (the device's /sdcard/DCIM) go here, not in the data folder
    std::string sourceDir;    // empty: projectSourceDir()
    bool textLog = false;     // plain text instead of JSON lines
    std::string framesOut;    // non-empty: drawn frames are written there as PNG files
    int framesEvery = 1;      // with framesOut: every Nth frame
    std::string audioOut;     // non-empty: the mixed sound is written there as a WAV file
    bool drawsFrames = false; // the script takes screenshots: GL must be there
    // Further outputs of the log (the live app's readable view), attached
    // with the main output, before anything is logged.
    std::vector<std::shared_ptr<engine::LogSink>> logSinks;

    // The live app (`quelvaro play`) runs the same world on a video source.
    RunMode mode = RunMode::Scripted;  // which service backends are installed
    // Called once the services are in, before the scene loads (the live
    // tracking backend goes in here); false stops the start.
    std::function<bool(engine::World&)> prepareWorld;
    // Called before each world frame with the world: hands over the next
    // camera frame and sets how many seconds the clock moves on; false when
    // the source has no further frame, which ends the script and runs no frame.
    std::function<bool(engine::World& world, double& seconds)> beforeFrame;
    // Called after each world frame with the world (record or show the drawn frame).
    std::function<void(engine::World& world)> afterFrame;
};

// "YYYY-MM-DDTHH:MM:SS" into `out`; false if malformed or not a real date.
bool parseClock(const std::string& text, engine::LocalDateTime& out);

class Runner {
public:
    Runner(RunnerOptions options, std::ostream& out, std::ostream& err);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Makes the world and loads the scene; false, with messages on `err`,
    // if the scene list or the scene has errors.
    bool start();
    // Runs every line; runtime failures become error lines in the log.
    void execute(const Script& script);
    // The same a frame at a time, for a run that may not block (a page):
    // beginScript() and then stepScript() until it returns false. Each step
    // runs the script's lines up to the next frame a line waits for, and
    // that frame; false, with no frame run, once the lines are done or the
    // live source has ended. `script` must outlive the stepping.
    void beginScript(const Script& script);
    bool stepScript();
    // One frame of the virtual clock; false (and no frame) once the live
    // source has ended.
    bool frame();

    engine::World& world() { return *world_; }
    // Finishes the output files once the run is over (the sound file's
    // header); true when every one was written whole. The destructor does it
    // too, after the world.
    bool finishOutputs();

private:
    RunnerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::filesystem::path ownedDataDir_;  // removed at the end
    std::shared_ptr<engine::VirtualClock> clock_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<WavOutput> audioOut_;  // outlives the world, which feeds it
    bool starting_ = false;
    bool outputFailed_ = false;
    // The script being stepped: its next line, and the running command's context.
    const Script* script_ = nullptr;
    std::size_t nextLine_ = 0;
    std::unique_ptr<RunContext> context_;

    template <typename Work>
    bool reportingFailures(const std::string& lineText, Work&& work);
};

// Reads and checks a script file; false, with "SCRIPT:LINE: message" lines
// on `err`, if it cannot be read or has errors.
bool loadScriptFile(const std::string& scriptPath, Script& script, std::ostream& err);

// The whole of `quelvaro run`: reads and checks the script, starts, executes.
// Returns the exit code: 0, or 2 for a bad script, scene or option, or an
// output that could not be written.
int runScriptFile(const RunnerOptions& options, const std::string& scriptPath, std::ostream& out,
                  std::ostream& err);

}  // namespace app
