// The rectangle of a UI node inside its parent's rectangle. Anchors are in
// units of the parent rect (0..1), offsets in pixels from the anchored
// corners; a node carrying a Canvas spans the whole screen. Widgets, the UI
// dispatch and the frame renderer read screenRect(); the carousel moves
// panels by anchors or anchoredPosition.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class UiRect : public Component {
public:
    static void describe(TypeBuilder<UiRect>& type);
    // Default: stretched over the whole parent.
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 offsetMin{0, 0};  // pixels from the anchorMin corner to the bottom-left
    Vec2 offsetMax{0, 0};  // pixels from the anchorMax corner to the top-right
    Vec2 pivot{0.5f, 0.5f};

    // In pixels, y up from the bottom-left of the screen; node scales ignored.
    Rect screenRect() const;
    // As drawn: each node's local x/y scale applied about its pivot, down the
    // chain of UI rects from the canvas.
    Rect visualRect() const;
    // The rect this one is laid out in: the parent UI rect, or the screen.
    Rect parentRect() const;

    // The pivot's offset from the anchors' reference point, in pixels.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // offsetMax - offsetMin: the size beyond the anchored area.
    Vec2 sizeDelta() const { return offsetMax - offsetMin; }
    void setSizeDelta(Vec2 d);
    Vec2 size() const;  // width and height in pixels

    // The UI rect of the nearest ancestor that has one, nullptr at a canvas.
    const UiRect* parentUiRect() const;

private:
    void visualTransform(float& scaleX, float& scaleY, float& shiftX, float& shiftY) const;
};

}  // namespace engine
