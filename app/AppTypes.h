// Registers the component types of every layer above the engine into a
// world's registry (the engine's own are in from the World's making), in
// layer order. Called by the runner and the live app when they make a world.
#pragma once

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace app {

void registerAppTypes(engine::TypeRegistry& types);

}  // namespace app
