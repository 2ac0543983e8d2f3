// A clickable button. Its listeners run in the UI dispatch stage (frame step
// 4, before every update): first the scene file's bindings (operations by
// name on other components), then the listeners code subscribed to onClick.
// A click comes from the pointer (pressed and released over this button, see
// UiDispatch), from tap() (the runner's `click PATH`: a finger down and up on
// the button) or from queueClick() (code, with no finger at all). While the
// finger that went down on it is held over it, the button is pressed and
// draws darker (tint()).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ValueCodec.h"

namespace engine {

// A listener set in the scene file: {"target": "PATH#Type", "operation":
// "Name", "argument": V}; the argument is optional.
struct ClickBinding {
    std::string target;       // as written
    std::string operation;
    Value argument;           // null: the operation is called without one
    Ref<Component> component; // resolved when read
};

template <>
struct ValueCodec<ClickBinding> {
    static ClickBinding read(const Value& v, const ValueContext& ctx);
    static Value write(const ClickBinding& b);
    static constexpr const char* kind = "click binding";
};

class UiButton : public Component {
public:
    static void describe(TypeBuilder<UiButton>& type);
    bool interactable = true;
    Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> onClick;
    std::vector<ClickBinding> onClickBindings;

    // The click arrives at the next UI dispatch stage, if the button can be
    // clicked then.
    void queueClick();
    // A finger taps the button's centre: down at the next frame, up at the
    // one after, the click coming with the release as for a real tap (so
    // screen-wide pointer readers see the same press). The click goes to
    // this button even if something is drawn over it.
    void tap();
    // The finger that went down on this button is held over it.
    bool pressed() const { return pressed_; }
    // The colour its picture or plate is multiplied by when drawn:
    // disabledColor when not interactable, pressedColor while pressed.
    Color tint() const;
    // Interactable, enabled, active in the hierarchy, and its canvas shown.
    bool clickable() const;
    // Runs the listeners now: bindings, then onClick; each guarded.
    void click();

    void awake() override;

private:
    friend class UiDispatch;
    bool pressed_ = false;
};

}  // namespace engine
