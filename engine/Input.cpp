/*
 * Turns the queue of input events into the state of one frame. Each sample first clears the
 * one-frame marks, then releases the keys tapped in the frame before, then applies queued events
 * in order until a second pointer press or release. Held keys, the held pointer and its position
 * carry over from frame to frame.
 */
#include "engine/Input.h"

#include <cstddef>

namespace engine {

std::string Input::keyName(std::string_view text) {
    std::string name;
    // Lowers only A to Z by hand, so the result does not depend on the locale.
    for (char c : text) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) return name;
    for (const char* known : {"space", "return", "escape", "tab"})
        if (name == known) return name;
    return {};
}

void Input::sample() {
    down_.clear();
    up_.clear();
    pointerDown_ = false;
    pointerUp_ = false;
    // A key pressed by `key K` is a tap: down for one frame, up the next.
    for (const std::string& k : autoRelease_) {
        // This runs before the queue is read, so a key queued down again now is up, down and held
        // in the same frame.
        held_.erase(k);
        up_.insert(k);
    }
    autoRelease_.clear();
    bool pointerChanged = false;
    std::size_t taken = 0;
    for (; taken < queued_.size(); ++taken) {
        const Queued& q = queued_[taken];
        const bool transition = q.kind == Kind::PointerDown || q.kind == Kind::PointerUp;
        // With down, move, up and a key queued, this frame takes the down and the move; the up and
        // the key wait, which keeps the order of events.
        if (transition && pointerChanged) break;
        pointerChanged = pointerChanged || transition;
        switch (q.kind) {
            case Kind::KeyDown:
                down_.insert(q.key);
                held_.insert(q.key);
                autoRelease_.insert(q.key);
                break;
            case Kind::KeyUp:
                held_.erase(q.key);
                // A release in the same frame as its press cancels the automatic one, so up is not
                // reported again a frame later. That frame shows the key as both down and up, but
                // not held.
                autoRelease_.erase(q.key);
                up_.insert(q.key);
                break;
            case Kind::PointerDown:
                pointerDown_ = true;
                pointerHeld_ = true;
                pointerPosition_ = q.point;
                break;
            case Kind::PointerMove:
                pointerPosition_ = q.point;
                break;
            case Kind::PointerUp:
                pointerUp_ = true;
                pointerHeld_ = false;
                pointerPosition_ = q.point;
                break;
        }
    }
    // Removes only the events applied; the one that stopped the loop becomes the first of the next
    // sample.
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(taken));
    orientation_ = pendingOrientation_;
}

}  // namespace engine
