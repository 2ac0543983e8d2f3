// Seeds the world's random generator from the clock source: the low 32 bits
// of the local time in 100-ns ticks, so that a run on a fixed clock repeats
// itself. Called by the scene handlers when they become enabled.
#pragma once

namespace engine {
class World;
}

namespace quelvaro {

void seedRandomFromClock(engine::World& world);

}  // namespace quelvaro
