#include "show/PairedSceneRoot.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

engine::Node* pairedSceneRoot(const engine::Node& node, std::string_view handlerType) {
    for (const auto& c : node.components()) {
        if (c->isDestroyed() || !c->typeInfo() || c->typeInfo()->name != handlerType) continue;
        const engine::FieldInfo* field = c->typeInfo()->field("sceneGeneral");
        if (!field) return nullptr;
        engine::Value path = field->write(*c);
        return path.isString() ? node.world().find(path.string()) : nullptr;
    }
    return nullptr;
}

}  // namespace quelvaro
