// Preloaded into a `quelvaro play --record` run by start_time_bench: notes
// when the loader is done (this library's constructor runs after every
// library is loaded and relocated, before main) and when the first frame is
// read back from GL, counts the shared libraries mapped by then, writes the
// three to the file FIRST_FRAME_PROBE_OUT names and ends the run. The
// start time comes from FIRST_FRAME_PROBE_START (CLOCK_MONOTONIC
// nanoseconds, taken just before the run was spawned).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long gLoaded = 0;

__attribute__((constructor)) void noteLoaded() { gLoaded = nowNs(); }

int mappedLibraries() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return -1;
    std::set<std::string> libraries;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        const char* path = std::strchr(line, '/');
        if (path && std::strstr(path, ".so")) libraries.insert(path);
    }
    std::fclose(maps);
    return static_cast<int>(libraries.size());
}

}  // namespace

// Stands in for GL's read-back, which the recording calls once a frame.
extern "C" __attribute__((visibility("default"))) void glReadPixels(int, int, int, int, unsigned, unsigned, void*) {
    const long long firstFrame = nowNs();
    const char* start = std::getenv("FIRST_FRAME_PROBE_START");
    const char* out = std::getenv("FIRST_FRAME_PROBE_OUT");
    const long long started = start ? std::atoll(start) : 0;
    if (std::FILE* f = out ? std::fopen(out, "w") : nullptr) {
        std::fprintf(f, "%.6f %.6f %d\n", (gLoaded - started) * 1e-9, (firstFrame - started) * 1e-9, mappedLibraries());
        std::fclose(f);
    }
    _exit(0);
}
