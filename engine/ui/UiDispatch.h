// The UI dispatch stage of one world (frame step 4): queued clicks first,
// then the primary pointer. A button is clicked when the pointer goes up over
// the same clickable button it went down on. The button under a point is the
// one drawn on top there: canvases by sortOrder, later nodes over earlier
// ones; a raycast-target image above a button hides it. Installed by the
// world's first button.
#pragma once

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
    // The button that a pointer at `p` would press (clickable or not), or nullptr.
    UiButton* buttonAt(Vec2 p) const;

    void step(World& world);

private:
    World& world_;
    std::vector<Ref<UiButton>> queued_;
    std::vector<Ref<UiButton>> pass_;
    Ref<UiButton> pressed_;
};

}  // namespace engine
