#include "engine/ui/UiText.h"

#include "engine/TypeRegistry.h"

namespace engine {

QUELVARO_COMPONENT(UiText, t) {
    t.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment);
}

}  // namespace engine
