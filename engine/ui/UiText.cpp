/*
 * Binds the label's public members to field names through the type builder, each under its own
 * member name.
 */
#include "engine/ui/UiText.h"

#include "engine/Font.h"
#include "engine/TypeRegistry.h"

namespace engine {

void UiText::describe(TypeBuilder<UiText>& t) {
    t.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("font", &UiText::font);
}

}  // namespace engine
