/*
 * Counts the cores in the affinity mask, else the machine's.
 */
#include "platform/tracking/vision/ParallelFor.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace vision {

unsigned usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    // hardware_concurrency() may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace vision
