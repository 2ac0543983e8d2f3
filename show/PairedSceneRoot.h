// The scene root named by the label target handler paired with a scene
// handler on the same node. The handlers live in a higher layer, so the
// scene handlers read the field by name through the type registry.
#pragma once

#include <string_view>

namespace engine {
class Node;
}

namespace quelvaro {

// The node in the field "sceneGeneral" of the first component of type
// `handlerType` on `node`; nullptr if there is no such component or field.
engine::Node* pairedSceneRoot(const engine::Node& node, std::string_view handlerType);

}  // namespace quelvaro
