// A picture or plain colour filling the node's UI rectangle. With
// raycastTarget it catches the pointer: a button under it is not clicked,
// unless the image is on the button or inside it.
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
};

}  // namespace engine
