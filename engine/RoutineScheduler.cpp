/*
 * Keeps coroutines in numbered slots of one vector and resumes them when their waits end. start()
 * takes over a coroutine frame, runs it to its first wait and hands back a slot with a generation.
 * Later the two resume passes pick the slots whose wait is over and send them through step(),
 * which then records the new wait or releases the slot. Released slots are reused, and the
 * generation keeps an old handle from reaching the next routine in its slot.
 */
#include "engine/RoutineScheduler.h"

#include <stdexcept>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

void RoutineHandle::stop() const {
    if (scheduler_) scheduler_->stop(slot_, generation_);
}

bool RoutineHandle::running() const { return scheduler_ && scheduler_->running(slot_, generation_); }

// Free slots hold a null handle, because release() resets it, so no frame is destroyed twice.
RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::start(Component& starter, Routine routine, std::string name, RunOn runOn) {
    // A member routine belongs to its own component, whoever starts it: it
    // ends with that component's activity, and its frame never outlives it.
    // Run on the starter, it ends with the starter's activity and with
    // either one's destruction.
    Component* member = routine.owner();
    Component& owner = member && runOn == RunOn::Member ? *member : starter;
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (owner.isDestroyed() || !owner.node().activeInHierarchy()) {
        // The frame was taken out of `routine` above, so it must be destroyed here before the
        // throw.
        h.destroy();
        throw std::logic_error("routine '" + name + "' cannot start: " + owner.node().path() + " is inactive");
    }
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e.handle = h;
    e.owner = &owner;
    // Set only when the routine runs on another component than its own, so that stopAllOf() ends
    // it when either one is destroyed.
    e.member = member != &owner ? member : nullptr;
    e.name = std::move(name);
    // Slot 3 freed at generation 1 is reused at generation 2, so an old handle (3, 1) no longer
    // matches in stop() or running().
    e.generation++;
    e.live = true;
    e.running = false;
    e.stopRequested = false;
    RoutineHandle handle(this, slot, e.generation);
    // The routine may finish or fail in this first run; its slot is then already released and the
    // returned handle reports it as not running.
    step(slot);
    return handle;
}

// Turns a timed wait into an absolute clock value: 0.5 scaled seconds begun at time 2.0 give 2.5.
void RoutineScheduler::setWait(Entry& e) {
    const Time& t = world_.time();
    e.waitFrame = t.frameCount;
    auto& p = e.handle.promise();
    switch (p.wait) {
        case WaitKind::ScaledSeconds: e.until = t.time + p.seconds; break;
        case WaitKind::RealSeconds: e.until = world_.clock().realSeconds() + p.seconds; break;
        default: e.until = 0; break;
    }
}

void RoutineScheduler::step(std::uint32_t slot) {
    Routine::Handle h = entries_[slot].handle;
    entries_[slot].running = true;
    h.promise().wait = WaitKind::None;
    h.resume();  // may start routines and grow entries_
    Entry& e = entries_[slot];
    e.running = false;
    if (h.promise().error) {
        // Copied out first, because release() destroys the promise and clears the owner and name
        // that the report needs.
        std::exception_ptr error = h.promise().error;
        const Component* owner = e.owner;
        std::string name = e.name;
        release(slot);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            world_.reportError(owner, name, ex.what());
        } catch (...) {
            world_.reportError(owner, name, "unknown error");
        }
        return;
    }
    if (h.done() || e.stopRequested) {
        release(slot);
        return;
    }
    setWait(e);
}

void RoutineScheduler::release(std::uint32_t slot) {
    Entry& e = entries_[slot];
    if (!e.live) return;
    e.handle.destroy();
    e.handle = {};
    e.live = false;
    e.owner = nullptr;
    e.member = nullptr;
    e.name.clear();
    freeSlots_.push_back(slot);
}

// A routine may be stopped by code it is itself running, and a coroutine frame must not be
// destroyed while it executes.
void RoutineScheduler::stop(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= entries_.size()) return;
    Entry& e = entries_[slot];
    if (!e.live || e.generation != generation) return;
    if (e.running)
        e.stopRequested = true;  // freed once the current resume returns
    else
        release(slot);
}

bool RoutineScheduler::running(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= entries_.size()) return false;
    const Entry& e = entries_[slot];
    return e.live && e.generation == generation && !e.stopRequested;
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live && entries_[i].owner == &owner) stop(i, entries_[i].generation);
}

void RoutineScheduler::stopAllOf(const Component& c) {
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live && (entries_[i].owner == &c || entries_[i].member == &c)) stop(i, entries_[i].generation);
}

template <class Pred>
void RoutineScheduler::resumeWhere(Pred ready) {
    // Slots are chosen before any of them runs, so a routine started or suspended again during the
    // pass is not resumed a second time in it.
    pass_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].live && !entries_[i].running && ready(entries_[i])) pass_.push_back(i);
    // Generations guard against a slot freed and reused during this pass.
    std::vector<std::uint32_t>& gens = genPass_;
    gens.clear();
    for (std::uint32_t slot : pass_) gens.push_back(entries_[slot].generation);
    for (std::size_t k = 0; k < pass_.size(); ++k) {
        std::uint32_t slot = pass_[k];
        Entry& e = entries_[slot];
        if (!e.live || e.generation != gens[k] || e.stopRequested) continue;
        step(slot);
    }
}

// A wait of zero seconds begun in frame 10 has reached its clock value at once, yet resumes in
// frame 11 at the earliest.
void RoutineScheduler::resumeTimed() {
    const Time& t = world_.time();
    double real = world_.clock().realSeconds();
    std::int64_t frame = t.frameCount;
    resumeWhere([&](const Entry& e) {
        if (e.waitFrame >= frame) return false;  // waits begun this frame resume next frame
        auto kind = e.handle.promise().wait;
        switch (kind) {
            case WaitKind::NextFrame: return true;
            case WaitKind::ScaledSeconds: return t.time + kTimeTolerance >= e.until;
            case WaitKind::RealSeconds: return real + kTimeTolerance >= e.until;
            default: return false;
        }
    });
}

// Has no frame check: a wait begun earlier in this frame ends in this frame, one begun during the
// pass at the next call.
void RoutineScheduler::resumeEndOfFrame() {
    resumeWhere([](const Entry& e) { return e.handle.promise().wait == WaitKind::EndOfFrame; });
}

// A routine with a pending stop still counts until step() releases it, although running() already
// returns false.
std::size_t RoutineScheduler::activeCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.live ? 1 : 0;
    return n;
}

}  // namespace engine
