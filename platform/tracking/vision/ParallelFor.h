// Runs independent pieces of work on several threads: the label database's
// analysis of its images, the vocabulary tree's filing of descriptors and
// the hash tables of each label. Work is handed out one index at a time, so
// a slow image does not hold up a thread's share, and no lock is held while
// a piece runs.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace vision {

// The cores this process may run on (its affinity: `taskset -c 0,1` gives
// two), at least 1. std::thread::hardware_concurrency() counts every core
// of the machine, which would put fifteen threads on two cores.
unsigned usableCores();

// Runs work(i) for every i in [0, n) on `threads` threads (0: one per usable
// core), the calling thread one of them; returns when all are done.
template <class Work>
void parallelFor(std::size_t n, int threads, const Work& work) {
    const std::size_t wanted = threads > 0 ? static_cast<std::size_t>(threads) : usableCores();
    const std::size_t count = std::min(n, wanted);
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < n; i = next++) work(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < count; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
}

// Runs work(begin, end) over [0, n) cut into runs of `chunk` indexes, on
// `threads` threads as above: for loops whose single steps are too small to
// hand out one by one.
template <class Work>
void parallelForChunks(std::size_t n, std::size_t chunk, int threads, const Work& work) {
    chunk = std::max<std::size_t>(1, chunk);
    parallelFor((n + chunk - 1) / chunk, threads, [&](std::size_t c) { work(c * chunk, std::min(n, (c + 1) * chunk)); });
}

}  // namespace vision
