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

    // Which component a routine runs on: the one whose member function it
    // is (else the starter), or the starter whatever it is a member of.
    enum class RunOn : std::uint8_t { Member, Starter };

    // Runs the routine at once up to its first wait, owned as `runOn` says.
    RoutineHandle start(Component& starter, Routine routine, std::string name, RunOn runOn = RunOn::Member);
    void stop(std::uint32_t slot, std::uint32_t generation);
    bool running(std::uint32_t slot, std::uint32_t generation) const;
    // The node of `owner` went inactive: its routines end.
    void stopAll(const Component& owner);
    // `c` is destroyed: its routines end, and those it is the member of.
    void stopAllOf(const Component& c);

    // Frame step 7: routines waiting for the next frame or for seconds.
    void resumeTimed();
    // Frame step 11: routines waiting for the end of the frame.
    void resumeEndOfFrame();

    std::size_t activeCount() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        const Component* member = nullptr;  // whose member it is, when not the owner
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
