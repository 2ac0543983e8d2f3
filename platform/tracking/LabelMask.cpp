/*
 * Shows or hides a label's mask by switching the mesh renderer on its node.
 */
#include "platform/tracking/LabelMask.h"

#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace tracking {

engine::MeshRenderer* LabelMask::meshRenderer() const { return node().getComponent<engine::MeshRenderer>(); }

// The renderer is looked up on each call, and a node without one is left unchanged.
void LabelMask::setMaskVisible(bool visible) const {
    if (engine::MeshRenderer* mesh = meshRenderer()) mesh->setEnabled(visible);
}

void LabelMask::describe(engine::TypeBuilder<LabelMask>& t) { (void)t; }

}  // namespace tracking
