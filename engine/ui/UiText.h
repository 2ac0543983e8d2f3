// A text label of the user interface: UTF-8 text drawn in the node's UI
// rectangle, in the scene's font asset `font` (the app's font when none).
// Localised-text and message-log components write `text`.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Font;

enum class TextAlignment {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class UiText : public Component {
public:
    static void describe(TypeBuilder<UiText>& type);
    std::string text;
    int fontSize = 14;
    Color color{0.196f, 0.196f, 0.196f, 1};
    TextAlignment alignment = TextAlignment::UpperLeft;
    const Font* font = nullptr;
};

}  // namespace engine
