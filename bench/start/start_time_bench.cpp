// Start to first drawn frame of `quelvaro play` on the demo clip, recording
// (the frame is drawn and read back): with the analysed labels already kept
// from an earlier start (warm, the usual start) and with none (cold, the
// first start, every label image analysed). Each run is a fresh process;
// the reported time is the run's, its counters the part before main
// (`loader_s`: the dynamic loader and the libraries' constructors) and the
// shared libraries mapped at the first frame (GL's drivers included).
// START_TIME_APP=PATH measures another build's binary (main's, say).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Start {
    double loader = 0, firstFrame = 0;
    int libraries = 0;
    bool ok = false;
};

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

Start runOnce(const fs::path& work) {
    const fs::path out = work / "probe.txt";
    fs::remove(out);
    const std::string clip = QUELVARO_BINARY_DIR "/demo/demo_clip.mp4";
    // Another build's binary (main's, for a figure before a change) when asked.
    const char* other = std::getenv("START_TIME_APP");
    std::vector<std::string> args = {other && *other ? other : QUELVARO_APP, "play", "--video", clip, "--record", (work / "run.mp4").string(),
                                     "--data-dir", (work / "data").string(), "--log", (work / "log.jsonl").string(),
                                     "--mute"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" QUELVARO_PROBE);
    env.push_back("FIRST_FRAME_PROBE_OUT=" + out.string());
    env.push_back("FIRST_FRAME_PROBE_START=" + std::to_string(nowNs()));
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    Start s;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return s;
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    s.ok = static_cast<bool>(in >> s.loader >> s.firstFrame >> s.libraries);
    return s;
}

void startToFirstFrame(benchmark::State& state, bool warm) {
    const fs::path work = fs::path(QUELVARO_BENCH_WORK_DIR) / (warm ? "warm" : "cold");
    fs::remove_all(work);
    fs::create_directories(work);
    if (warm && !runOnce(work).ok) state.SkipWithError("the app did not reach its first frame");
    Start last;
    for (auto _ : state) {
        if (!warm) fs::remove_all(work / "data/cache");
        last = runOnce(work);
        if (!last.ok) {
            state.SkipWithError("the app did not reach its first frame");
            break;
        }
        state.SetIterationTime(last.firstFrame);
    }
    state.counters["loader_s"] = last.loader;
    state.counters["libraries"] = last.libraries;
}

}  // namespace

BENCHMARK_CAPTURE(startToFirstFrame, warm, true)->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToFirstFrame, cold, false)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
