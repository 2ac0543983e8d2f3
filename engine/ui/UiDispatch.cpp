#include "engine/ui/UiDispatch.h"

#include <algorithm>
#include <memory>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace engine {

UiDispatch& UiDispatch::of(World& world) {
    if (UiDispatch* d = world.service<UiDispatch>()) return *d;
    auto dispatch = std::make_shared<UiDispatch>(world);
    world.setService(dispatch);
    world.addStage(FrameStage::UiDispatch, [dispatch] { dispatch->step(dispatch->world_); });
    return *dispatch;
}

namespace {

// Where a pointer hit lands: the top-most hit in drawing order so far.
struct Hit {
    int sortOrder = 0;
    UiButton* button = nullptr;
    bool any = false;
};

// The button that owns a hit on `n`: the nearest one on it or above it
// within its canvas.
UiButton* owningButton(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        if (UiButton* b = p->getComponent<UiButton>(); b && b->isActiveAndEnabled()) return b;
        if (p->getComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

}  // namespace

// Depth first, node before children; `fn` returns whether to go below the node.
template <class F>
void walk(const Node& n, F& fn) {
    if (n.isDestroyed() || !n.activeInHierarchy() || !fn(n)) return;
    for (const Node* child : n.children()) walk(*child, fn);
}

UiButton* UiDispatch::buttonAt(Vec2 point) const {
    Hit top;
    // Canvases draw in sortOrder, then in the order the hierarchy walk meets
    // them; within one, later nodes draw over earlier ones (children over
    // their parent). The last hit of that order is the top-most.
    auto walkCanvas = [&](const Canvas& canvas) {
        auto visitNode = [&](const Node& n) {
            if (&n != &canvas.node())
                if (const Canvas* inner = n.getComponent<Canvas>(); inner && !inner->shown()) return false;
            const UiRect* rect = n.getComponent<UiRect>();
            if (!rect) return true;
            bool catches = false;
            for (auto& c : n.components()) {
                if (c->isDestroyed() || !c->enabled()) continue;
                if (auto* img = dynamic_cast<const UiImage*>(c.get()); img && img->raycastTarget) catches = true;
                if (dynamic_cast<const UiButton*>(c.get())) catches = true;
            }
            if (catches && (!top.any || canvas.sortOrder >= top.sortOrder) && rect->visualRect().contains(point)) {
                top.any = true;
                top.sortOrder = canvas.sortOrder;
                top.button = owningButton(n);
            }
            return true;
        };
        walk(canvas.node(), visitNode);
    };
    auto findCanvases = [&](const Node& n) {
        const Canvas* canvas = n.getComponent<Canvas>();
        if (!canvas) return true;
        if (canvas->shown()) walkCanvas(*canvas);
        return false;  // nested canvases are walked with their root canvas
    };
    for (const Node* root : world_.roots()) walk(*root, findCanvases);
    return top.button;
}

void UiDispatch::step(World& world) {
    (void)world;
    // Clicks asked for by code or the runner, in the order they were asked.
    if (!queued_.empty()) {
        pass_.swap(queued_);
        queued_.clear();
        for (const Ref<UiButton>& ref : pass_)
            if (UiButton* b = ref.get(); b && b->clickable()) b->click();
        pass_.clear();
    }
    const Input& input = world_.input();
    const Vec2 at = input.pointerPosition();
    if (input.pointerDown()) {
        tapping_ = !taps_.empty();
        if (tapping_) {
            pressed_ = taps_.front();
            taps_.pop_front();
        } else {
            pressed_ = buttonAt(at);
        }
    }
    UiButton* pressed = pressed_.get();
    if (input.pointerUp()) {
        // The release decides on where the finger is now, whatever the look showed.
        const bool over = pressed && (tapping_ || buttonAt(at) == pressed);
        pressed_ = nullptr;
        tapping_ = false;
        showPressed(nullptr);
        if (over && pressed->clickable()) pressed->click();
        return;
    }
    if (!pressed || !input.pointerHeld()) {
        showPressed(nullptr);
        return;
    }
    // The pressed look follows the finger; a finger held still is not looked up again.
    if (input.pointerDown()) {
        heldOver_ = true;  // it went down on this button (or is a tap's)
        heldAt_ = at;
    } else if (!(at == heldAt_)) {
        heldOver_ = tapping_ || buttonAt(at) == pressed;
        heldAt_ = at;
    }
    showPressed(heldOver_ ? pressed : nullptr);
}

void UiDispatch::queueTap(UiButton& button) {
    Vec2 centre{world_.screen().width * 0.5f, world_.screen().height * 0.5f};
    if (const UiRect* rect = button.getComponent<UiRect>()) centre = rect->visualRect().center();
    taps_.push_back(&button);
    world_.input().queuePointerDown(centre);
    world_.input().queuePointerUp(centre);
}

void UiDispatch::showPressed(UiButton* button) {
    UiButton* before = shownPressed_.get();
    if (before == button) return;
    if (before) before->pressed_ = false;
    if (button) button->pressed_ = true;
    shownPressed_ = button;
}

}  // namespace engine
