#include "platform/tracking/vision/FreedMemoryReuse.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>

namespace vision {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Over the initial 128 KB threshold, so it is mapped on its own and
        // freeing it moves the threshold to its size (glibc's dynamic mmap
        // threshold, at most 32 MB).
        constexpr std::size_t kBlock = std::size_t{4} << 20;
        void* volatile block = std::malloc(kBlock);
        std::free(block);
    });
#endif
}

void handBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace vision
