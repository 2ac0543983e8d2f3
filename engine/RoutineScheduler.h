// Owns and resumes the routines of one world, at the frame steps where their
// waits end. Routines belong to a component; they end when the component's
// node goes inactive in the hierarchy or the component is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;
class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. Its owner is the
    // component whose member function it is, else `starter`.
    RoutineHandle start(Component& starter, Routine routine, std::string name);
    void stop(std::uint32_t slot, std::uint32_t generation);
    bool running(std::uint32_t slot, std::uint32_t generation) const;
    void stopAll(const Component& owner);

    // Frame step 7: routines waiting for the next frame or for seconds.
    void resumeTimed();
    // Frame step 11: routines waiting for the end of the frame.
    void resumeEndOfFrame();

    std::size_t activeCount() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::string name;
        std::uint32_t generation = 0;
        std::int64_t waitFrame = 0;  // frame in which the current wait began
        double until = 0;            // for timed waits, the clock value to reach
        bool running = false;
        bool stopRequested = false;
        bool live = false;
    };

    void step(std::uint32_t slot);
    void setWait(Entry& e);
    void release(std::uint32_t slot);
    template <class Pred>
    void resumeWhere(Pred ready);

    World& world_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> pass_;  // reused snapshot of slots to resume
    std::vector<std::uint32_t> genPass_;
};

}  // namespace engine
