// Registers the component types of the engine layer, each under its class
// name. Every World calls it when it is made; the app's layers follow
// (app/AppTypes.h). A new component type of this layer declares
//     static void describe(TypeBuilder<T>& type);
// defines it in its own source, and is added here with types.add<T>("T")
// (a registered base before the types built on it).
#pragma once

namespace engine {

class TypeRegistry;

void registerEngineTypes(TypeRegistry& types);

}  // namespace engine
