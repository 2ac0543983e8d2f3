// Golden-log scenarios: every tests/scenarios/*.script runs through the
// runner and its standard output must equal NAME.expected.jsonl beside it.
// Options go in the leading comment lines ("# scene: scenes/main.json",
// "# clock: 2026-06-01T12:00:00", "# frame-rate: 30", "# physics-step: 0.02").
// QUELVARO_UPDATE_GOLDEN=1 rewrites the expected files from the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/DebugLog.h"
#include "engine/NumberFormat.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace fs = std::filesystem;

namespace {

// A small component the engine-level scenes under tests/scenarios/scenes/
// use: animation events call its cues, the script reads and sets its fields.
struct ScenarioProbe : engine::Component {
    int count = 0;
    float speed = 1;
    std::string label = "probe";
    void Cue() {
        ++count;
        log().log(label + " CUE " + engine::formatInt(count) + " at " +
                  engine::formatNumber(static_cast<float>(world().time().time)));
    }
    void Say(std::string text) { log().log(label + ": " + text); }
    void SetTimeScale(float scale) { world().setTimeScale(scale); }
    void Fail() { throw std::out_of_range("index 3 is out of range"); }
};

}  // namespace

void describeScenarioProbe(engine::TypeBuilder<ScenarioProbe>& t) {
    t.field("count", &ScenarioProbe::count);
    t.field("speed", &ScenarioProbe::speed);
    t.field("label", &ScenarioProbe::label);
    t.op("Cue", &ScenarioProbe::Cue);
    t.op("Say", &ScenarioProbe::Say);
    t.op("SetTimeScale", &ScenarioProbe::SetTimeScale);
    t.op("Fail", &ScenarioProbe::Fail);
}

namespace {

fs::path sourceDir() { return app::projectSourceDir(); }

// Runner options for a scenario: its worlds can make the probe too.
app::RunnerOptions scenarioOptions() {
    app::RunnerOptions options;
    options.prepareWorld = [](engine::World& world) {
        world.types().add<ScenarioProbe>("ScenarioProbe", describeScenarioProbe);
        return true;
    };
    return options;
}

// The scripts of a scenario folder, by name; `problem` says why there are
// none (the folder is missing, unreadable or holds no script), so a suite
// that found nothing to run fails instead of passing on zero scenarios.
std::vector<std::string> scenarioNames(const fs::path& dir, std::string& problem) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    if (ec) problem = dir.string() + ": " + ec.message();
    else if (names.empty()) problem = dir.string() + " holds no .script file";
    return names;
}

std::vector<std::string> scenarioNames() {
    std::string problem;
    return scenarioNames(sourceDir() / "tests/scenarios", problem);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, PrintsTheExpectedLog) {
    const fs::path dir = sourceDir() / "tests/scenarios";
    const fs::path script = dir / (GetParam() + ".script");
    const fs::path expectedFile = dir / (GetParam() + ".expected.jsonl");

    app::RunnerOptions options = scenarioOptions();
    for (const auto& [key, value] : app::Script::headerOptions(readFile(script))) {
        if (key == "scene") options.scene = (sourceDir() / value).string();
        else if (key == "clock") ASSERT_TRUE(app::parseClock(value, options.clock)) << "bad clock " << value;
        else if (key == "frame-rate") options.frameRate = std::stod(value);
        else if (key == "physics-step") options.physicsStep = std::stod(value);
    }
    std::ostringstream out, err;
    const int code = app::runScriptFile(options, script.string(), out, err);
    ASSERT_EQ(code, 0) << err.str();

    if (const char* update = std::getenv("QUELVARO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(expectedFile, std::ios::binary) << out.str();
        GTEST_SKIP() << "rewrote " << expectedFile.string();
    }
    ASSERT_TRUE(fs::exists(expectedFile)) << "no " << expectedFile.string()
                                          << "; run with QUELVARO_UPDATE_GOLDEN=1 to write it from this run:\n"
                                          << out.str();
    const auto expected = lines(readFile(expectedFile));
    const auto actual = lines(out.str());
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        const std::string a = i < actual.size() ? actual[i] : "(nothing)";
        ASSERT_EQ(a, e) << "first difference at line " << i + 1 << " of " << expectedFile.string();
    }
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scenarioNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Scenario);

// Zero scenarios found is a failure, not a green suite that ran nothing.
TEST(ScenarioFolder, IsFoundAndHoldsScripts) {
    std::string problem;
    EXPECT_FALSE(scenarioNames(sourceDir() / "tests/scenarios", problem).empty()) << problem;

    const fs::path scratch = fs::temp_directory_path() / ("quelvaro_scenarios_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    problem.clear();
    EXPECT_TRUE(scenarioNames(scratch, problem).empty());
    EXPECT_NE(problem.find("No such file or directory"), std::string::npos) << problem;
    fs::create_directories(scratch);
    std::ofstream(scratch / "notes.txt") << "not a script\n";
    problem.clear();
    EXPECT_TRUE(scenarioNames(scratch, problem).empty());
    EXPECT_NE(problem.find("holds no .script file"), std::string::npos) << problem;
    fs::remove_all(scratch);
}

// The same run twice prints the same log.
TEST(ScenarioRuns, AreDeterministic) {
    const fs::path script = sourceDir() / "tests/scenarios/engine_clip_events.script";
    app::RunnerOptions options = scenarioOptions();
    options.scene = (sourceDir() / "tests/scenarios/scenes/clip_events.json").string();
    std::ostringstream first, second, err;
    ASSERT_EQ(app::runScriptFile(options, script.string(), first, err), 0) << err.str();
    ASSERT_EQ(app::runScriptFile(options, script.string(), second, err), 0) << err.str();
    EXPECT_EQ(first.str(), second.str());
    EXPECT_FALSE(first.str().empty());
}

// The whole app as launched (start-up scene, main scene, panels, tracking, a
// show) twice in one process: byte-identical logs, so nothing in a run hangs
// on heap addresses, hash order, the wall clock or state left by a run before.
TEST(ScenarioRuns, TheDemoScriptGivesTheSameLogTwice) {
    const fs::path script = sourceDir() / "scripts/demo.script";
    std::ostringstream first, second, firstErr, secondErr;
    ASSERT_EQ(app::runScriptFile(app::RunnerOptions{}, script.string(), first, firstErr), 0) << firstErr.str();
    ASSERT_EQ(app::runScriptFile(app::RunnerOptions{}, script.string(), second, secondErr), 0) << secondErr.str();
    EXPECT_NE(first.str().find("LunaroScene"), std::string::npos) << "the show started:\n" << first.str();
    const auto a = lines(first.str()), b = lines(second.str());
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        ASSERT_EQ(i < b.size() ? b[i] : "(nothing)", i < a.size() ? a[i] : "(nothing)") << "line " << i + 1;
    EXPECT_EQ(firstErr.str(), secondErr.str());
}

}  // namespace
