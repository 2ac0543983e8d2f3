// Registers the component types of the show layer, each under its class
// name. Called once per world at start-up by app/AppTypes, after the layers
// below it.
// A new component type of this layer declares
//     static void describe(engine::TypeBuilder<T>& type);
// defines it in its own source, and is added here with types.add<T>("T").
#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace quelvaro {

void registerShowTypes(engine::TypeRegistry& types);

}  // namespace quelvaro
