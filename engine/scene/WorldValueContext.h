// Resolves references while reading field values into a world: absolute node
// paths against the world's nodes (a missing node is an error, not an empty
// reference), and assets among the world's and those of a scene being loaded. Used by the scene loader and the runner's set/invoke.
#pragma once

#include "engine/ValueCodec.h"

namespace engine {

class World;
struct SceneAssets;

class WorldValueContext : public ValueContext {
public:
    explicit WorldValueContext(World& world, const SceneAssets* pending = nullptr)
        : world_(world), pending_(pending) {}
    Node* node(std::string_view path) const override;
    const void* asset(std::string_view kind, std::string_view name) const override;

private:
    World& world_;
    const SceneAssets* pending_;
};

}  // namespace engine
