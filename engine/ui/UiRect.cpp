/*
 * Works out a UI node's rectangle from its ancestors' rectangles, its anchors and its offsets.
 * Nothing is cached: each query walks the chain again, so a changed field, scale or screen size
 * shows at the next call. Layout comes from screenRect(), and visualRect() maps it through the
 * scales gathered along the chain. The position and size setters change only the offsets.
 */
#include "engine/ui/UiRect.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

const UiRect* UiRect::parentUiRect() const {
    // A canvas is a root: its rect is the screen, whatever lies above it.
    if (getComponent<Canvas>()) return nullptr;
    // Ancestors without a UiRect are passed over, and their scale plays no part either. UiRect is
    // tested before Canvas so that a canvas carrying both is returned as the parent.
    for (const Node* n = node().parent(); n; n = n->parent()) {
        if (const UiRect* r = n->getComponent<UiRect>()) return r;
        if (n->getComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

Rect UiRect::parentRect() const {
    if (const UiRect* p = parentUiRect()) return p->screenRect();
    const Screen& s = world().screen();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

Rect UiRect::screenRect() const {
    const Rect parent = parentRect();
    // Anchors and offsets have no effect on a canvas.
    if (getComponent<Canvas>()) return parent;
    // With parent x 100 and width 200, anchors 0.25 and 0.75 and offsets 10 and -10, x0 is 160, x1
    // is 240 and the width is 80.
    const float x0 = parent.x + anchorMin.x * parent.width + offsetMin.x;
    const float y0 = parent.y + anchorMin.y * parent.height + offsetMin.y;
    const float x1 = parent.x + anchorMax.x * parent.width + offsetMax.x;
    const float y1 = parent.y + anchorMax.y * parent.height + offsetMax.y;
    return {x0, y0, x1 - x0, y1 - y0};
}

// The drawn rect is the layout rect mapped by x' = x * scale + shift, the
// map being built from the canvas down: each node scales about its pivot.
void UiRect::visualTransform(float& scaleX, float& scaleY, float& shiftX, float& shiftY) const {
    if (const UiRect* p = parentUiRect()) {
        p->visualTransform(scaleX, scaleY, shiftX, shiftY);
    } else {
        scaleX = scaleY = 1;
        shiftX = shiftY = 0;
    }
    const Rect r = screenRect();
    const Vec3 s = node().localScale();
    const float px = r.x + pivot.x * r.width;
    const float py = r.y + pivot.y * r.height;
    // Own scale about the pivot, then the parent's map.
    shiftX += scaleX * px * (1 - s.x);
    shiftY += scaleY * py * (1 - s.y);
    // The scales change last because the shifts above need the parent's scale alone. Under an
    // identity parent, a pivot at 100 with scale 0.5 gives shift 50, so x = 100 stays at 100.
    scaleX *= s.x;
    scaleY *= s.y;
}

Rect UiRect::visualRect() const {
    float sx, sy, tx, ty;
    visualTransform(sx, sy, tx, ty);
    const Rect r = screenRect();
    Rect out{r.x * sx + tx, r.y * sy + ty, r.width * sx, r.height * sy};
    // A negative scale mirrors the rect, and Rect::contains() needs sizes that are not negative: x
    // 100 with width -40 becomes x 60 with width 40.
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
    return out;
}

Vec2 UiRect::anchoredPosition() const {
    const Vec2 d = sizeDelta();
    return {offsetMin.x + d.x * pivot.x, offsetMin.y + d.y * pivot.y};
}

void UiRect::setAnchoredPosition(Vec2 p) {
    // Both offsets move by the same amount, so the size is kept.
    const Vec2 shift = p - anchoredPosition();
    offsetMin = offsetMin + shift;
    offsetMax = offsetMax + shift;
}

void UiRect::setSizeDelta(Vec2 d) {
    // Keeps the pivot where it is.
    const Vec2 old = sizeDelta();
    // Growth is split by the pivot: 20 more pixels at pivot 0.25 move the minimum by -5 and the
    // maximum by +15.
    const Vec2 grow = d - old;
    offsetMin = {offsetMin.x - grow.x * pivot.x, offsetMin.y - grow.y * pivot.y};
    offsetMax = {offsetMax.x + grow.x * (1 - pivot.x), offsetMax.y + grow.y * (1 - pivot.y)};
}

Vec2 UiRect::size() const {
    const Rect r = screenRect();
    return {r.width, r.height};
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("offsetMin", &UiRect::offsetMin)
        .field("offsetMax", &UiRect::offsetMax)
        .field("pivot", &UiRect::pivot)
        .property("anchoredPosition", &UiRect::anchoredPosition, &UiRect::setAnchoredPosition)
        .property("sizeDelta", &UiRect::sizeDelta, &UiRect::setSizeDelta);
}

}  // namespace engine
