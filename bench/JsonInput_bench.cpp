// Reading scene JSON with the nesting bound against the library's own
// reader, on the project's largest scene part: what the bound costs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/JsonInput.h"

namespace {

// Binary mode keeps the bytes as they are on disk, so the size used for the throughput is the
// file's own.
std::string sceneText() {
    std::ifstream in(std::string(QUELVARO_SOURCE_DIR) + "/scenes/main/morvena_show.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text is loaded before the loop, so disk time is not counted. All three benchmarks report
// bytes per second on the same text and can be compared directly.
void BM_BoundedRead(benchmark::State& state) {
    const std::string text = sceneText();
    for (auto _ : state) benchmark::DoNotOptimize(engine::parseJsonInput(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BoundedRead);

void BM_LibraryRead(benchmark::State& state) {
    const std::string text = sceneText();
    // No callback, and false turns exceptions off: a syntax error would give a discarded value.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryRead);

// Times the check without the parse, to set beside the two reads above.
void BM_NestingCheckOnly(benchmark::State& state) {
    const std::string text = sceneText();
    for (auto _ : state) benchmark::DoNotOptimize(engine::checkJsonInput(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NestingCheckOnly);

}  // namespace
