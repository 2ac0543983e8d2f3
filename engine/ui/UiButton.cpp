/*
 * Reads and writes the click bindings of scene files and runs a button's listeners. A binding is
 * resolved to its component when read, so a wrong path or operation name fails at load and not at
 * the first click. queueClick and tap only pass the request to UiDispatch, which later calls
 * click() if clickable() holds at that moment.
 */
#include "engine/ui/UiButton.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/scene/WorldValueContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDispatch.h"

namespace engine {

ClickBinding ValueCodec<ClickBinding>::read(const Value& v, const ValueContext& ctx) {
    if (!v.isObject())
        throw ValueError("expected a click binding {\"target\": \"PATH#Type\", \"operation\": \"Name\"}, got " +
                         describe(v));
    for (const auto& [name, setting] : v.members())
        if (name != "target" && name != "operation" && name != "argument")
            throw ValueError("unknown click binding setting '" + name + "' (expected target, operation, argument)");
    const Value* target = v.find("target");
    const Value* operation = v.find("operation");
    if (!target || !target->isString()) throw ValueError("click binding: target must be a \"PATH#Type\" text");
    if (!operation || !operation->isString()) throw ValueError("click binding: operation must be a name");
    ClickBinding b;
    b.target = target->string();
    b.operation = operation->string();
    if (const Value* a = v.find("argument")) b.argument = *a;
    std::string_view path = b.target;
    // For "/A/B#Type" this leaves "/A/B". The node is looked up on its own first so that a missing
    // node and a missing component give different messages.
    if (auto hash = path.find('#'); hash != std::string_view::npos) path = path.substr(0, hash);
    if (!ctx.node(path)) throw ValueError("click binding: no node " + std::string(path));
    Component* c = findComponentByPath(ctx, b.target, nullptr);
    if (!c) throw ValueError("click binding: no component " + b.target);
    const OperationInfo* op = c->typeInfo() ? c->typeInfo()->operation(b.operation) : nullptr;
    if (!op) throw ValueError("click binding: " + c->typeName() + " has no operation '" + b.operation + "'");
    b.component = c;
    return b;
}

// Writes the target as it was written, not the resolved component. A null argument is left out,
// which reads back as the same binding.
Value ValueCodec<ClickBinding>::write(const ClickBinding& b) {
    Value out = Value::object({{"target", b.target}, {"operation", b.operation}});
    if (!b.argument.isNull()) out.set("argument", b.argument);
    return out;
}

// Creates the world's dispatcher if there is none yet; without it no stage would watch the pointer
// for this button.
void UiButton::awake() { UiDispatch::of(world()); }

void UiButton::queueClick() { UiDispatch::of(world()).queueClick(*this); }

void UiButton::tap() { UiDispatch::of(world()).queueTap(*this); }

// The disabled colour wins even while the button is held.
Color UiButton::tint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : Color{1, 1, 1, 1};
}

bool UiButton::clickable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    const Canvas* canvas = Canvas::of(node());
    // A button outside any canvas still counts as clickable, as queued clicks and taps do not need
    // one.
    return !canvas || canvas->shown();
}

void UiButton::click() {
    World& w = world();
    // Scene-file listeners first, then the ones code subscribed.
    for (std::size_t i = 0; i < onClickBindings.size(); ++i) {
        // A listener may change onClickBindings, which could leave this reference dangling. So the
        // loop goes by index, and the name and argument are copied before the call.
        const ClickBinding& b = onClickBindings[i];
        Component* target = b.component.get();
        if (!target) {
            w.reportError(this, "onClick", "binding target " + b.target + " is gone");
            continue;
        }
        std::string operation = b.operation;
        Value argument = b.argument;
        w.guarded(target, operation, [&] {
            WorldValueContext ctx(w);
            std::vector<Value> args;
            if (!argument.isNull()) args.push_back(argument);
            invokeOperation(*target, operation, args, ctx);
        });
    }
    w.guarded(this, "onClick", [&] { onClick.raise(); });
}

void UiButton::describe(TypeBuilder<UiButton>& t) {
    // The operation "click" is bound to queueClick, not click(): a binding that names it runs the
    // other button's listeners at a later dispatch stage instead of inside this one.
    t.field("interactable", &UiButton::interactable)
        .field("pressedColor", &UiButton::pressedColor)
        .field("disabledColor", &UiButton::disabledColor)
        .field("onClickBindings", &UiButton::onClickBindings)
        .op("click", &UiButton::queueClick)
        .op("tap", &UiButton::tap);
}

}  // namespace engine
