/*
 * Higher bits of the tick count are dropped, so 0x100000005 ticks seed the generator with 5.
 */
#include "show/ClockSeed.h"

#include <cstdint>

#include "engine/Random.h"
#include "engine/World.h"

namespace quelvaro {

void seedRandomFromClock(engine::World& world) {
    auto ticks = static_cast<std::uint64_t>(world.localNow().ticks());
    world.random().seed(static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks & 0xffffffffu)));
}

}  // namespace quelvaro
