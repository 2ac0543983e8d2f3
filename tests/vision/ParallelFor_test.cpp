#include "platform/tracking/vision/ParallelFor.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <vector>

using namespace vision;

// Every index is run exactly once, in runs that cover the range without
// gaps, whatever the size against the chunk and the thread count.
TEST(ParallelFor, RunsEveryIndexOnce) {
    for (const std::size_t n : {0u, 1u, 999u, 1000u, 1001u, 25000u})
        for (const int threads : {1, 3, 0}) {
            std::vector<std::atomic<int>> runs(n);
            parallelForChunks(n, 1000, threads, [&](std::size_t begin, std::size_t end) {
                EXPECT_LT(begin, end);
                EXPECT_LE(end - begin, 1000u);
                for (std::size_t i = begin; i < end; ++i) ++runs[i];
            });
            for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(runs[i].load(), 1) << "n " << n << ", threads " << threads << ", index " << i;
        }
}

// A process limited to some cores (taskset) gets a thread per core it may
// use, not per core of the machine.
TEST(ParallelFor, CountsTheCoresTheProcessMayUse) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned limited = usableCores();
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(limited, 1u);
    EXPECT_EQ(usableCores(), static_cast<unsigned>(CPU_COUNT(&before)));
}
