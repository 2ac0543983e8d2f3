// A clickable button. Its listeners run in the UI dispatch stage (frame step
// 4, before every update): first the scene file's bindings (operations by
// name on other components), then the listeners code subscribed to onClick.
// A click comes from the pointer (pressed and released over this button, see
// UiDispatch) or from queueClick() (the runner's `click PATH`).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Value.h"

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
    bool interactable = true;
    Event<> onClick;
    std::vector<ClickBinding> onClickBindings;

    // The click arrives at the next UI dispatch stage, if the button can be
    // clicked then.
    void queueClick();
    // Interactable, enabled, active in the hierarchy, and its canvas shown.
    bool clickable() const;
    // Runs the listeners now: bindings, then onClick; each guarded.
    void click();

    void awake() override;
};

}  // namespace engine
