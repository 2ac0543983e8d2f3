// The runner in-process: start-up failures, the default data folder, a
// scene outside the scene list, pointer pixels, and set/get round trips.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/World.h"
#include "tests/app/WavBytes.h"

namespace fs = std::filesystem;

namespace {

// Drives app::Runner inside the test process, either whole through runScriptFile, which gives an
// exit code and error text, or through start and execute, after which the world is inspected
// directly. The fixture gives a test its own folder for scripts, scenes and outputs, and two
// streams that collect the log and the errors. The streams keep growing through a test, so they
// are emptied where a later case compares its text exactly. A runner has to be started before a
// script is executed on it.
struct RunnerTest : ::testing::Test {
    // The test's name is in the path, so tests of different names do not meet in one folder when
    // they run side by side.
    fs::path dir = fs::temp_directory_path() /
                   ("runner_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::ostringstream out, err;
    RunnerTest() {
        // Clears what a run that ended before its destructor left behind, so an old file cannot
        // pass for a new one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RunnerTest() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // The file name is fixed: a second call in one test replaces the scene text of the first.
    app::RunnerOptions sceneOptions(const std::string& sceneText) {
        app::RunnerOptions o;
        o.scene = write("scene.json", sceneText);
        return o;
    }
    // ASSERT_TRUE leaves only this helper. After a bad script nothing is executed, the failure is
    // recorded, and the calling test goes on to its own checks.
    void execute(app::Runner& runner, const std::string& text) {
        std::vector<app::ScriptError> errors;
        app::Script script = app::Script::parse(text, errors);
        ASSERT_TRUE(errors.empty() && script.check().empty());
        runner.execute(script);
    }
};

TEST_F(RunnerTest, BadScriptOrSceneStopsWithExitCode2BeforeAnythingRuns) {
    const std::string script = write("s.script", "frames 1\nstate /A\nfly away\nframes x\n");
    EXPECT_EQ(app::runScriptFile({}, script, out, err), 2);
    EXPECT_EQ(err.str(), script + ":3: unknown command 'fly'\n" + script +
                             ":4: frames: bad number 'x' (expected a whole number from 0 to 5184000)\n");
    EXPECT_EQ(out.str(), "");

    err.str("");
    const std::string good = write("good.script", "state /A\n");
    app::RunnerOptions missing;
    missing.scene = (dir / "absent.json").string();
    EXPECT_EQ(app::runScriptFile(missing, good, out, err), 2);
    EXPECT_EQ(err.str(), missing.scene + ": cannot open the scene file\n");

    err.str("");
    app::RunnerOptions broken = sceneOptions(R"({"nodes": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
    EXPECT_EQ(app::runScriptFile(broken, good, out, err), 2);
    EXPECT_EQ(err.str(), broken.scene + ": /A#NoSuchType: unknown component type NoSuchType\n");
    // out has not been emptied since the start of the test, so this covers the bad script, the
    // absent scene and the unknown component together.
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(app::runScriptFile({}, (dir / "none.script").string(), out, err), 2);
}

// Inputs that would never end: a script that is a device, a pipe or a
// folder, a physics step that makes a frame take forever. Each is one error
// and exit code 2, at once.
TEST_F(RunnerTest, InputsThatWouldNeverEndAreRefusedAtTheStart) {
    const std::string good = write("good.script", "frames 1\n");
    const std::string pipe = (dir / "pipe.script").string();
    // Opening a pipe to read normally blocks until someone opens it to write, and nobody does
    // here, so the kind of file has to be found out before such an open.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    app::RunnerOptions tinyStep = sceneOptions(R"({"nodes": []})");
    // With this step a frame of 1/30 s would take over 33 billion physics steps.
    tinyStep.physicsStep = 1e-12;
    const struct {
        app::RunnerOptions options;
        std::string script;
        std::string error;
    } cases[] = {
        {sceneOptions(R"({"nodes": []})"), "/dev/zero", "/dev/zero: cannot open the script (it is a device, not a file)\n"},
        {sceneOptions(R"({"nodes": []})"), pipe, pipe + ": cannot open the script (it is a pipe, not a file)\n"},
        {sceneOptions(R"({"nodes": []})"), dir.string(), dir.string() + ": cannot open the script (it is a folder, not a file)\n"},
        {tinyStep, good, "the physics step must be at least 1e-05 s\n"},
    };
    for (const auto& c : cases) {
        err.str("");
        EXPECT_EQ(app::runScriptFile(c.options, c.script, out, err), 2) << c.script;
        EXPECT_EQ(err.str(), c.error);
    }
}

// A disk that fills up while the mix is written (a file size limit stands in
// for it): one error naming the file, the run goes on, and exits 2.
TEST_F(RunnerTest, AnAudioOutThatFillsTheDiskFailsTheRunWithOneError) {
    app::RunnerOptions o = sceneOptions(R"({"nodes": []})");
    o.audioOut = (dir / "mix.wav").string();
    const std::string script = write("s.script", "wait 3\n");
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    // A write past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error code, as a full disk would.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // 48000 sample frames of 4 bytes make 192000 bytes a second, so the 3 s asked for cannot fit.
    // Only the soft limit is lowered, since a process without privileges can raise that again but
    // not the hard one.
    small.rlim_cur = 200000;  // about a second of the mix
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int code = app::runScriptFile(o, script, out, err);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the first check that could leave the test.
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(code, 2);
    const std::string message = "cannot write the sound file " + o.audioOut + " (";
    const std::size_t at = err.str().find(message);
    ASSERT_NE(at, std::string::npos) << err.str();
    // The search starts one past the first hit, so an error repeated for a later failed write
    // would be found.
    EXPECT_EQ(err.str().find(message, at + 1), std::string::npos) << err.str();
}

// Numbers that are not finite, counts that would run for days, unknown keys
// and values nested without end: each is a script error before anything runs.
TEST_F(RunnerTest, HostileScriptLinesStopTheRunWithExitCode2) {
    struct Case {
        std::string line;
        std::string error;
    };
    // Nesting this deep could exhaust the stack of a parser that recurses without a limit. The
    // 101st bracket is the first one too many, hence column 101 in the expected text, which quotes
    // only the first 40 characters of the value.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 1e39 would fit a double but lies above the largest float, about 3.4e38, and is refused like
    // inf. 5184001 is one above the highest count accepted.
    const std::vector<Case> cases = {
        {"lux nan", "lux: expected a finite number of lux, got 'nan'"},
        {"lux inf", "lux: expected a finite number of lux, got 'inf'"},
        {"lux 1e39", "lux: expected a finite number of lux, got '1e39'"},
        {"pose /Labels/L nan 0 1", "pose: 'nan' is not a finite number"},
        {"pose /Labels/L 0 0 1 0 -infinity 0", "pose: '-infinity' is not a finite number"},
        {"wait 1e300", "wait: bad number '1e300' (expected seconds from 0 to 86400)"},
        {"wait nan", "wait: bad number 'nan' (expected seconds from 0 to 86400)"},
        {"frames 1e9", "frames: bad number '1e9' (expected a whole number from 0 to 5184000)"},
        {"frames 5184001", "frames: bad number '5184001' (expected a whole number from 0 to 5184000)"},
        {"screen 100000 100000", "screen: bad number '100000' (expected a whole number from 1 to 8192)"},
        {"pointer down inf 3", "pointer: bad number 'inf' (expected pixels)"},
        {"key Foo", "key: unknown key 'Foo' (a letter, a digit, space, return, escape or tab)"},
        {"key qq", "key: unknown key 'qq' (a letter, a digit, space, return, escape or tab)"},
        {"set /A#Camera.fieldOfView " + deep,
         "set: bad JSON value '" + deep.substr(0, 40) + "...': column 101: values nested deeper than 100 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 60));
        out.str("");
        err.str("");
        const std::string script = write("bad.script", "frames 1\n" + c.line + "\n");
        EXPECT_EQ(app::runScriptFile({}, script, out, err), 2);
        EXPECT_EQ(err.str(), script + ":2: " + c.error + "\n");
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(RunnerTest, KeysAreNamedInEitherCaseAndTheLongestRunsAreAccepted) {
    app::Runner runner(sceneOptions(R"({"nodes": []})"), out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    // Both keys are asked for below in lower case, so the names were folded on the way in, and the
    // presses still count as down after the frame that took them.
    execute(runner, "key Q\nkey SPACE\nframes 1\n");
    EXPECT_TRUE(runner.world().input().getKeyDown("q"));
    EXPECT_TRUE(runner.world().input().getKeyDown("space"));
    std::vector<app::ScriptError> errors;
    // These lines are parsed and checked but not executed, as the longest runs would take far too
    // long. The negative lux passes because the value only has to be finite.
    app::Script script = app::Script::parse("frames 5184000\nwait 86400\nkey 7\nkey Return\nlux -0.5\n", errors);
    EXPECT_TRUE(errors.empty() && script.check().empty());
}

TEST_F(RunnerTest, ASceneOutsideTheListRunsAsBuildIndexZeroWithAFreshDataFolder) {
    fs::path dataDir;
    {
        app::Runner runner(sceneOptions(R"({"nodes": [{"name": "A"}]})"), out, err);
        ASSERT_TRUE(runner.start()) << err.str();
        EXPECT_EQ(runner.world().activeSceneIndex(), 0);
        // The path is copied out because it is needed after the runner and its world are gone.
        dataDir = runner.world().dataDir();
        EXPECT_TRUE(fs::is_directory(dataDir));
        EXPECT_NE(runner.world().find("/A"), nullptr);
    }
    EXPECT_FALSE(fs::exists(dataDir));  // removed with the runner
}

TEST_F(RunnerTest, PointerPixelsRunDownFromTheTopOfTheScreen) {
    app::Runner runner(sceneOptions(R"({"nodes": []})"), out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    execute(runner, "screen 800 600\npointer down 100 80\nframes 1\n");
    EXPECT_TRUE(runner.world().input().pointerDown());
    // The script counts y down from the top and the input counts it up from the bottom: 600 - 80 =
    // 520, with x unchanged.
    EXPECT_EQ(runner.world().input().pointerPosition(), (engine::Vec2{100, 520}));
    EXPECT_EQ(runner.world().time().frameCount, 1);
}

TEST_F(RunnerTest, WaitRunsFramesForThatMuchRealTime) {
    app::RunnerOptions o = sceneOptions(R"({"nodes": []})");
    o.frameRate = 30;
    app::Runner runner(o, out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    execute(runner, "wait 1\nwait 0\n");
    // One second at 30 frames a second gives 30, and wait 0 adds no frame.
    EXPECT_EQ(runner.world().time().frameCount, 30);
}

// Stepped, as a page runs it: each step runs the lines up to one frame and
// that frame, a line between frames runs before the next frame, and the
// last step runs none.
TEST_F(RunnerTest, AScriptSteppedRunsOneFrameAStepInTheOrderOfItsLines) {
    app::RunnerOptions o = sceneOptions(R"({"nodes": []})");
    o.frameRate = 10;
    app::Runner runner(o, out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    std::vector<app::ScriptError> errors;
    // At 10 frames a second, frames 2 gives steps 1 and 2, wait 0.3 gives steps 3 to 5, and frames
    // 0 gives none, so five steps return true.
    const app::Script script = app::Script::parse("frames 2\nscreen 900 1600\nwait 0.3\nframes 0\n", errors);
    ASSERT_TRUE(errors.empty() && script.check().empty());
    runner.beginScript(script);
    std::vector<std::int64_t> framesAfterStep;
    std::vector<int> widthAfterStep;
    // The step that returns false is not recorded here; a frame run by it would show only in the
    // frame count checked after the loop.
    while (runner.stepScript()) {
        framesAfterStep.push_back(runner.world().time().frameCount);
        widthAfterStep.push_back(runner.world().screen().width);
    }
    EXPECT_EQ(framesAfterStep, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // Index 1 is the state after the second step, which has to stop at its frame although the
    // screen line follows directly.
    EXPECT_NE(widthAfterStep[1], 900);  // not run early
    EXPECT_EQ(widthAfterStep[2], 900);  // set before the third frame
    EXPECT_EQ(runner.world().time().frameCount, 5);
    EXPECT_FALSE(runner.stepScript());  // over: no further frame
    EXPECT_EQ(runner.world().time().frameCount, 5);
}

TEST_F(RunnerTest, SetThenGetGoesThroughTheFieldCodecs) {
    app::Runner runner(sceneOptions(R"({"nodes": [{"name": "A", "components": [{"type": "Camera"}]}, {"name": "B"}]})"),
                       out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    // Drops whatever the start logged, so the text below holds only the answers to the script.
    out.str("");
    execute(runner, "set /A#Camera.fieldOfView 42.5\nget /A#Camera.fieldOfView\nset /A#Camera.fieldOfView \"wide\"\n");
    const std::string text = out.str();
    EXPECT_NE(text.find(R"({"frame":0,"get":"/A#Camera.fieldOfView","value":42.5})"), std::string::npos) << text;
    // The refused value is reported in the log rather than ending the script, and its quotes are
    // escaped because a log line is JSON.
    EXPECT_NE(text.find("expected a number, got \\\"wide\\\""), std::string::npos) << text;
}

// The clock option is a real date and time; its ticks count from 0001-01-01
// as the managed runtime counts them (what seeds and photo names use).
TEST(RunnerClock, ParsesRealDatesOnlyAndCountsTicksFromYearOne) {
    // The refused texts are a 29 February outside a leap year, a 31 April, month 13, year 0, hour
    // 24, a space in place of the T and a month of one digit.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"2026-06-01T12:00:00", true},  {"2024-02-29T23:59:59", true},  {"2023-02-29T00:00:00", false},
                 {"2026-04-31T00:00:00", false}, {"2026-13-01T00:00:00", false}, {"0000-01-01T00:00:00", false},
                 {"2026-06-01T24:00:00", false}, {"2026-06-01 12:00:00", false}, {"2026-6-01T12:00:00", false}};
    for (const auto& c : cases) {
        engine::LocalDateTime t;
        EXPECT_EQ(app::parseClock(c.text, t), c.ok) << c.text;
    }
    engine::LocalDateTime t;
    ASSERT_TRUE(app::parseClock("2026-06-01T12:00:00", t));
    // A tick is 100 ns. From 0001-01-01 it is 739767 days and 12 hours, or 63915912000 s, times
    // 10000000.
    EXPECT_EQ(t.ticks(), 639159120000000000);
    ASSERT_TRUE(app::parseClock("2024-02-29T23:59:59", t));
    EXPECT_EQ(t.ticks(), 638448479990000000);
    // The way back starts from the last second of a leap day, where being off by one second or one
    // day would change the fields.
    const engine::LocalDateTime back = engine::LocalDateTime::fromTicks(t.ticks());
    EXPECT_EQ(std::tie(back.year, back.month, back.day, back.hour, back.minute, back.second),
              std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second));
}

// What scenes depend on and get now reaches: any component's enabled flag
// (set too), a renderer's drawn material, read-only values refused by set.
TEST_F(RunnerTest, GetReachesEnabledFlagsAndTheDrawnMaterial) {
    // The material names a texture but no colour, so the white expected below is the default and
    // not the texture's own #804020.
    app::Runner runner(sceneOptions(R"({"assets": {"textures": [{"name": "Wood", "color": "#804020"}]},
        "nodes": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": {"mainTexture": "Wood"}}},
                                               {"type": "Animation", "enabled": false}]}]})"),
                       out, err);
    ASSERT_TRUE(runner.start()) << err.str();
    out.str("");
    // The fourth line asks through Renderer for what was set through MeshRenderer: both names have
    // to reach the same component, so it answers false.
    execute(runner,
            "get /A#MeshRenderer.enabled\nget /A#Animation.enabled\nset /A#MeshRenderer.enabled false\n"
            "get /A#Renderer.enabled\nget /A#MeshRenderer.material\nset /A#Animation.isPlaying true\n");
    const std::string text = out.str();
    for (const char* line : {R"({"frame":0,"get":"/A#MeshRenderer.enabled","value":true})",
                             R"({"frame":0,"get":"/A#Animation.enabled","value":false})",
                             R"({"frame":0,"get":"/A#Renderer.enabled","value":false})",
                             R"("get":"/A#MeshRenderer.material","value":{"color":[1.0,1.0,1.0,1.0],"mainTexture":"Wood"}})",
                             "isPlaying is read-only"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

}  // namespace

// --audio-out: the knock (0.25 s) played on awake and again by a script at
// 0.5 s lands in the WAV file where it was asked for; the same run writes the
// same bytes; an unwritable file stops the start.
TEST_F(RunnerTest, AudioOutWritesTheMixAsAWavFileTheSameEveryRun) {
    // A scene's sound files lie in its own folder.
    const fs::path knock = dir / "kolmit_knock.ogg";
    fs::copy_file(fs::path(app::projectSourceDir()) / "assets/audio/kolmit_knock.ogg", knock);
    // Only the clip is set on the source, so the knock at 0 s relies on playing on awake being the
    // default.
    app::RunnerOptions o = sceneOptions(R"({"assets": {"audio": [{"name": "knock", "file": ")" + knock.string() +
                                        R"("}]}, "nodes": [{"name": "Door", "components": [
        {"type": "AudioSource", "fields": {"clip": "knock"}}]}]})");
    o.frameRate = 30;
    // Each wait is 15 frames at 30 a second, so the second knock is asked for at sample frame
    // 24000 and the mix ends at 48000.
    const std::string script = write("s.script", "wait 0.5\ninvoke /Door#AudioSource.play\nwait 0.5\n");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        // Each run has a file of its own, so the second cannot be compared with bytes left by the
        // first.
        o.audioOut = (dir / ("run" + std::to_string(run) + ".wav")).string();
        ASSERT_EQ(app::runScriptFile(o, script, out, err), 0) << err.str();
        const std::string bytes = fileBytes(o.audioOut);
        // This has to stop the test on failure, because level reads first at fixed offsets: its
        // window at 0.8 s ends at byte 44 + (38400 + 480) * 4 = 155564.
        ASSERT_EQ(bytes.size(), 44u + 48000u * 4u);  // a 44-byte header, 1 s of 16-bit stereo
        EXPECT_EQ(bytes.substr(0, 44), wavHeaderFor(48000));
        if (run == 0) first = bytes;
        else EXPECT_TRUE(bytes == first) << "two runs wrote different sound";
    }
    // Loudest 10 ms windows: the two knocks, at 0 s and 0.5 s.
    auto level = [&](double at) {
        // The result is the mean absolute sample of the left channel over 480 sample frames, 10 ms
        // at 48 kHz; the right channel, two bytes further on, is not read.
        long sum = 0;
        for (std::size_t i = 0; i < 480; ++i) {
            const std::size_t byte = 44 + (static_cast<std::size_t>(at * 48000) + i) * 4;
            // Samples are little-endian. Going through unsigned char keeps a low byte of 0x80 or
            // more from spreading its sign over the high byte, and the cast to 16 bits restores
            // the sample's own sign: bytes 00 FF give -256.
            const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(first[byte]) |
                                                          static_cast<unsigned char>(first[byte + 1]) << 8);
            sum += std::abs(sample);
        }
        return sum / 480;
    };
    EXPECT_GT(level(0.0), 1000);
    EXPECT_GT(level(0.5), 1000);
    // A knock lasts 0.25 s, so this window and the one at 0.8 s begin 0.05 s after a knock has
    // ended; a looping or late sound would be heard there.
    EXPECT_LT(level(0.3), 10);
    EXPECT_LT(level(0.8), 10);

    // The parent folders do not exist and are not made for the user, so the run fails with the
    // same opening words as a full disk.
    o.audioOut = (dir / "no/such/folder/x.wav").string();
    err.str("");
    EXPECT_EQ(app::runScriptFile(o, script, out, err), 2);
    EXPECT_NE(err.str().find("cannot write the sound file " + o.audioOut), std::string::npos) << err.str();
}
