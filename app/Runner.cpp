#include "app/Runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/AppTypes.h"
#include "app/FrameCommands.h"
#include "app/ScreenRotation.h"
#include "app/Script.h"
#include "app/ScriptCommands.h"
#include "app/ServiceInstallers.h"
#include "app/UserLabels.h"
#include "app/WavOutput.h"
#include "engine/CheckedFile.h"
#include "engine/DebugLog.h"
#include "engine/DeviceStorage.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/scene/SceneList.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Below this a frame at 60 a second takes more than 1,600 physics steps.
constexpr double kMinPhysicsStep = 1e-5;

}  // namespace

// The shape is checked before a number is read, so the fixed positions exist and the conversions
// cannot throw. "2026-02-30T12:00:00" has the right shape but fails at date.ok(). `out` is written
// only on success, so a refused text leaves the caller's clock as it was.
bool parseClock(const std::string& text, engine::LocalDateTime& out) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return false;
    // std::stoi would accept a leading space or sign, such as "+7" for a month, so each digit
    // position is tested here.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (text[i] < '0' || text[i] > '9') return false;
    auto num = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    engine::LocalDateTime t;
    t.year = num(0, 4);
    t.month = num(5, 2);
    t.day = num(8, 2);
    t.hour = num(11, 2);
    t.minute = num(14, 2);
    t.second = num(17, 2);
    const std::chrono::year_month_day date{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                                           std::chrono::day{static_cast<unsigned>(t.day)}};
    // The year needs its own test because year 0 is valid to std::chrono. A leap second, 60, is
    // refused.
    if (t.year < 1 || !date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return false;
    out = t;
    return true;
}

Runner::Runner(RunnerOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}

Runner::~Runner() {
    if (world_) {
        finishServices(*world_);
        world_->log().flush();
    }
    world_.reset();
    finishOutputs();
    if (!ownedDataDir_.empty()) {
        std::error_code ec;
        fs::remove_all(ownedDataDir_, ec);
    }
}

bool Runner::start() {
    const fs::path sourceDir = options_.sourceDir.empty() ? projectSourceDir() : options_.sourceDir;
    if (!(options_.frameRate > 0) || !(options_.physicsStep > 0)) {
        err_ << "the frame rate and the physics step must be more than 0\n";
        return false;
    }
    if (options_.physicsStep < kMinPhysicsStep) {
        err_ << "the physics step must be at least " << kMinPhysicsStep << " s\n";
        return false;
    }

    std::string dataDir = options_.dataDir;
    if (dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "quelvaro-run-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            err_ << "cannot make a temporary data folder in " << fs::temp_directory_path().string() << "\n";
            return false;
        }
        ownedDataDir_ = pattern;
        dataDir = pattern;
    } else {
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec) {
            err_ << "cannot make the data folder " << dataDir << ": " << ec.message() << "\n";
            return false;
        }
    }
    // Once, here: every path built from it ("X/..", "../d") then names the
    // folder it means, and passes the device storage's containment check.
    dataDir = engine::DeviceStorage::normalFolder(dataDir);

    clock_ = std::make_shared<engine::VirtualClock>(options_.clock);
    world_ = std::make_unique<engine::World>(clock_);
    world_->time().fixedDeltaTime = options_.physicsStep;
    world_->setDataDir(dataDir);
    if (options_.textLog)
        world_->log().addSink(std::make_shared<engine::TextSink>(out_));
    else
        world_->log().addSink(std::make_shared<engine::JsonLinesSink>(out_));
    for (const auto& sink : options_.logSinks) world_->log().addSink(sink);

    RunOptions runOptions;
    runOptions.mode = options_.mode;
    runOptions.dataDir = dataDir;
    runOptions.picturesDir = options_.picturesDir;
    runOptions.sourceDir = sourceDir.string();
    registerAppTypes(world_->types());
    installServices(*world_, runOptions);
    if (options_.prepareWorld && !options_.prepareWorld(*world_)) return false;
    // Frames need GL; a run that wants none never makes a context.
    if (!options_.framesOut.empty() || options_.drawsFrames) {
        if (std::string why = engine::FrameService::checkGpu(); !why.empty()) {
            err_ << "cannot draw frames: " << why << "\n";
            return false;
        }
    }
    if (!options_.audioOut.empty()) {
        audioOut_ = std::make_unique<WavOutput>();
        std::string error = audioOut_->open(options_.audioOut, [this](const std::string& failure) {
            err_ << failure << "\n";
            outputFailed_ = true;
        });
        if (!error.empty()) {
            err_ << error << "\n";
            return false;
        }
        audioOut_->attach(*world_);
    }
    if (!options_.framesOut.empty()) {
        std::string error = startFrameOutput(*world_, options_.framesOut, options_.framesEvery);
        if (!error.empty()) {
            err_ << error << "\n";
            return false;
        }
    }

    // The scene list; a scene run on its own may do without one.
    std::vector<std::string> errors;
    engine::SceneList list;
    const fs::path buildFile = sourceDir / "scenes/build.json";
    std::error_code ec;
    if (fs::exists(buildFile, ec) || options_.scene.empty()) list = engine::SceneList::read(buildFile, sourceDir, errors);
    for (const std::string& e : errors) err_ << e << "\n";
    if (!errors.empty()) return false;

    const fs::path scene = options_.scene.empty() ? sourceDir / "scenes/startup.json" : fs::path(options_.scene);
    int index = list.indexOf(scene);
    if (index < 0) {
        list.setFirst(scene);
        index = 0;
    }
    // Errors of the first load go to standard error (the run stops); later
    // loads, asked for by the scene itself, report into the log.
    // Labels the person added (quelvaro label-add) join each scene's /Labels.
    list.install(
        *world_, sourceDir,
        [this](const std::string& message) {
            if (starting_) err_ << message << "\n";
            else world_->log().error(message);
        },
        [folder = userLabelsFolder(dataDir)](engine::World& world, int) { return addUserLabelTargets(world, folder); });
    starting_ = true;
    bool ok = world_->loadSceneNow(index);
    starting_ = false;
    world_->log().flush();
    return ok;
}

bool Runner::finishOutputs() {
    // The world feeds the sound file: nothing is mixed once the run is over.
    if (audioOut_) audioOut_->close();  // a header it cannot finish is heard as a failed write is
    return !outputFailed_;
}

// Returns false when beforeFrame says so, before the clock moves, so a refused frame takes no
// time. At a frame rate of 50 the step starts as 0.02 seconds. The clock advances before the
// world's frame, which therefore runs at the new time.
bool Runner::frame() {
    double seconds = 1.0 / options_.frameRate;
    if (options_.beforeFrame && !options_.beforeFrame(*world_, seconds)) return false;
    clock_->advance(seconds);
    // The phone's system turns the screen between frames, as the device and
    // the requested orientation say.
    ScreenRotation::apply(*world_);
    world_->frame();
    if (options_.afterFrame) options_.afterFrame(*world_);
    return true;
}

void Runner::execute(const Script& script) {
    beginScript(script);
    while (stepScript()) {
    }
}

void Runner::beginScript(const Script& script) {
    script_ = &script;
    nextLine_ = 0;
    context_ = std::make_unique<RunContext>(*world_, out_);
}

// A runtime failure of a line (or of a frame it waits for) becomes an error
// line in the log, and the script goes on with its next line.
template <typename Work>
bool Runner::reportingFailures(const std::string& lineText, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        world_->log().error(lineText + ": " + e.what());
    } catch (...) {
        world_->log().error(lineText + ": unknown error");
    }
    return false;
}

bool Runner::stepScript() {
    if (!script_) return false;
    const std::vector<ScriptLine>& lines = script_->lines();
    for (;;) {
        if (context_->waiting()) {
            bool ran = false;
            const bool ok = reportingFailures(context_->lineText(), [&] { ran = frame(); });
            if (ok && !ran) break;  // the live source has ended: the script stops here
            if (!ok) context_->endWait();
            else context_->frameRan();
            return true;
        }
        context_->endWait();
        if (nextLine_ >= lines.size()) break;
        const ScriptLine& line = lines[nextLine_++];
        const ScriptCommand* command = findScriptCommand(line.command);
        if (!command) continue;  // the checker has already refused the script
        context_->setLine(line.text, line.quoted);
        reportingFailures(line.text, [&] { command->run(*context_, line.args); });
    }
    script_ = nullptr;
    context_.reset();
    world_->log().flush();
    out_.flush();
    return false;
}

bool loadScriptFile(const std::string& scriptPath, Script& script, std::ostream& err) {
    // Scripts are written by hand: a few MB is far beyond any of them, and
    // an endless file (/dev/zero) or a pipe is refused rather than read.
    constexpr std::uintmax_t kMaxScriptBytes = 4 * engine::kMegabyte;
    std::string text;
    if (std::string why = engine::readCheckedFile(scriptPath, kMaxScriptBytes, text); !why.empty()) {
        err << scriptPath << ": cannot open the script" << (why == "does not exist" ? "" : " (it " + why + ")") << "\n";
        return false;
    }
    std::vector<ScriptError> errors;
    script = Script::parse(text, errors);
    for (const ScriptError& e : script.check()) errors.push_back(e);
    if (!errors.empty()) {
        std::stable_sort(errors.begin(), errors.end(),
                         [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
        for (const ScriptError& e : errors) err << formatScriptError(scriptPath, e) << "\n";
        return false;
    }
    return true;
}

int runScriptFile(const RunnerOptions& options, const std::string& scriptPath, std::ostream& out,
                  std::ostream& err) {
    Script script;
    if (!loadScriptFile(scriptPath, script, err)) return 2;
    RunnerOptions withFrames = options;
    for (const ScriptLine& line : script.lines()) withFrames.drawsFrames |= line.command == "screenshot";
    Runner runner(withFrames, out, err);
    if (!runner.start()) return 2;
    runner.execute(script);
    // Output that could not be written (a full disk) fails the run, once it is over.
    out.flush();
    if (!out) {
        err << "cannot write the run's output: " << std::strerror(errno) << "\n";
        return 2;
    }
    return runner.finishOutputs() ? 0 : 2;
}

}  // namespace app
