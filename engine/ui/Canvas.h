// The root of a piece of user interface. Its UI rectangle is the whole
// screen; the widgets below it are drawn over the AR view while the canvas is
// enabled and its node active, canvases of higher sortOrder on top.
#pragma once

#include "engine/Component.h"

namespace engine {

class Canvas : public Component {
public:
    static void describe(TypeBuilder<Canvas>& type);
    int sortOrder = 0;

    // The canvas that holds `node`: the nearest Canvas on it or an ancestor.
    static Canvas* of(const Node& node);
    // Drawn and clickable: enabled and active in the hierarchy.
    bool shown() const { return isActiveAndEnabled(); }
};

}  // namespace engine
