/*
 * Registers a light's settings with the type builder, tying each name to the member that holds its
 * value.
 */
#include "engine/Light.h"

#include "engine/TypeRegistry.h"

namespace engine {

void Light::describe(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("intensity", &Light::intensity)
        .field("colorTemperature", &Light::colorTemperature)
        .field("color", &Light::color)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

}  // namespace engine
