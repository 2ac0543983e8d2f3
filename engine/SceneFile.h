// Loads a scene file (and the files it includes) into a world, in two phases:
// every node and component is built first, then every field is read, so a
// field may refer to a node that comes later in the file. Every error is
// collected; a scene with errors leaves nothing in the world. On success the
// creation hooks run in tree order, parent first.
// Called by the scene list's loader (World::loadScene), the runner and tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class World;
class Node;

struct SceneLoadResult {
    bool ok = false;
    std::vector<std::string> errors;  // "FILE: /Node#Type.field: message"
    std::vector<Node*> roots;         // the scene's root nodes, when ok
};

class SceneFile {
public:
    // Messages name files relative to `displayRoot` when they lie below it.
    static SceneLoadResult load(World& world, const std::filesystem::path& file,
                                const std::filesystem::path& displayRoot = {});
};

}  // namespace engine
