/*
 * Looks up the canvas a node belongs to and registers sortOrder as a field.
 */
#include "engine/ui/Canvas.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace engine {

Canvas* Canvas::of(const Node& node) { return node.getComponentInParent<Canvas>(); }

void Canvas::describe(TypeBuilder<Canvas>& t) { t.field("sortOrder", &Canvas::sortOrder); }

}  // namespace engine
