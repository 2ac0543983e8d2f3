// The UI dispatch stage of one world (frame step 4): queued clicks first,
// then the primary pointer. A button is clicked when the pointer goes up over
// the same clickable button it went down on; it shows as pressed while the
// pointer is held over it. A tap (UiButton::tap) presses and releases the
// pointer on its button, which takes that press whatever is drawn above it. The button under a point is the
// one drawn on top there: canvases by sortOrder, later nodes over earlier
// ones; a raycast-target image above a button hides it. Installed by the
// world's first button.
#pragma once

#include <deque>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/UiButton.h"

namespace engine {

class World;

class UiDispatch {
public:
    explicit UiDispatch(World& world) : world_(world) {}
    static UiDispatch& of(World& world);

    void queueClick(UiButton& button) { queued_.push_back(&button); }
    // Queues a pointer down and up on the button's centre (two frames).
    void queueTap(UiButton& button);
    // The button that a pointer at `p` would press (clickable or not), or nullptr.
    UiButton* buttonAt(Vec2 p) const;

    void step(World& world);

private:
    World& world_;
    void showPressed(UiButton* button);

    std::vector<Ref<UiButton>> queued_;
    std::vector<Ref<UiButton>> pass_;
    std::deque<Ref<UiButton>> taps_;  // buttons whose tap's pointer down is still to come
    Ref<UiButton> pressed_;           // the button the held pointer went down on
    bool tapping_ = false;            // that press is a tap's
    Vec2 heldAt_{};                   // where the held pointer was last looked up
    bool heldOver_ = false;           // it was over the pressed button there
    Ref<UiButton> shownPressed_;
};

}  // namespace engine
