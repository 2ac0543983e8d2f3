// Marks a label-target node and carries the mask mesh drawn over the label
// (an engine MeshRenderer on the same node). The label manager finds label
// nodes by this component and shows or hides their masks through it.
#pragma once

#include "engine/Component.h"

namespace engine {
class MeshRenderer;
}

namespace tracking {

class LabelMask : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LabelMask>& type);
    // The mask mesh beside this component, or nullptr when the node has none.
    engine::MeshRenderer* meshRenderer() const;
    // Draws or hides the mask mesh; nothing without one.
    void setMaskVisible(bool visible) const;
};

}  // namespace tracking
