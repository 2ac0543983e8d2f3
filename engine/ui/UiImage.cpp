/*
 * Binds the image component's public members to field names through the type builder, so that it
 * can be described by name.
 */
#include "engine/ui/UiImage.h"

#include "engine/Texture.h"
#include "engine/TypeRegistry.h"

namespace engine {

void UiImage::describe(TypeBuilder<UiImage>& t) {
    t.field("color", &UiImage::color)
        .field("texture", &UiImage::texture)
        .field("raycastTarget", &UiImage::raycastTarget)
        .field("cornerRadius", &UiImage::cornerRadius)
        .field("preserveAspect", &UiImage::preserveAspect);
}

}  // namespace engine
