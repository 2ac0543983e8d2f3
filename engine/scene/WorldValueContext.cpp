#include "engine/scene/WorldValueContext.h"

#include "engine/World.h"
#include "engine/scene/SceneDocument.h"

namespace engine {

Node* WorldValueContext::node(std::string_view path) const {
    if (path.empty() || path.front() != '/')
        throw ValueError("expected an absolute node path (\"/A/B\"), got \"" + std::string(path) + "\"");
    Node* n = world_.find(path);
    if (!n) throw ValueError("no node at " + std::string(path));
    return n;
}

const void* WorldValueContext::asset(std::string_view kind, std::string_view name) const {
    // The world's object wins: a loaded scene overwrites it in place, so
    // fields of the new scene and of nodes that survived share one object.
    if (const void* a = world_.assets().findRaw(kind, name)) return a;
    return pending_ ? pending_->find(kind, name) : nullptr;
}

}  // namespace engine
