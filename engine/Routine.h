// Timed routines as C++20 coroutines.
// A routine is a member function returning `Routine` that awaits nextFrame(),
// endOfFrame(), seconds(s) (scaled time) or realSeconds(s). The scheduler owns
// every coroutine frame; Component::startRoutine() hands a routine to it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;  // asked duration of a timed wait
        std::exception_ptr error;
        // The component whose member function the routine is; it owns the
        // routine whoever starts it. Null for a routine that is no member.
        Component* owner = nullptr;

        promise_type() = default;
        // A coroutine's promise is made from its parameters, the object
        // first for a member function (GCC deduces Self with its reference).
        template <class Self, class... Args>
        promise_type(Self& self, Args&...) {
            if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<Self>>) owner = &self;
        }

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }
    // The component whose member the routine is, or null.
    Component* owner() const { return handle_ ? handle_.promise().owner : nullptr; }

private:
    Handle handle_;
};

// What a routine awaits; the scheduler reads the promise after each suspension.
struct RoutineWait {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

inline RoutineWait nextFrame() { return {WaitKind::NextFrame}; }
inline RoutineWait endOfFrame() { return {WaitKind::EndOfFrame}; }
inline RoutineWait seconds(double s) { return {WaitKind::ScaledSeconds, s}; }
inline RoutineWait realSeconds(double s) { return {WaitKind::RealSeconds, s}; }

// A small value naming one started routine. Stopping it stops that routine,
// whoever holds the handle; stopping an ended routine does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* scheduler, std::uint32_t slot, std::uint32_t generation)
        : scheduler_(scheduler), slot_(slot), generation_(generation) {}

    void stop() const;
    bool running() const;
    explicit operator bool() const { return scheduler_ != nullptr; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    RoutineScheduler* scheduler_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
