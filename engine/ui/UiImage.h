// A picture or plain colour filling the node's UI rectangle. With
// raycastTarget it catches the pointer: a button under it is not clicked,
// unless the image is on the button or inside it. `cornerRadius` rounds its
// corners (a plate or a card); `preserveAspect` fits a picture inside the
// rectangle, centred, instead of stretching it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Texture;

class UiImage : public Component {
public:
    static void describe(TypeBuilder<UiImage>& type);
    Color color{1, 1, 1, 1};
    const Texture* texture = nullptr;
    bool raycastTarget = true;
    float cornerRadius = 0;  // pixels, at most half the shorter side
    bool preserveAspect = false;
};

}  // namespace engine
