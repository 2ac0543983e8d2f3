// Base of everything the frame renderer draws on a node: it is drawn while
// enabled, its node active and on a layer the camera draws. It carries the
// material shared with other objects of the scene and, once asked for, its
// own copy, which is what is drawn from then on.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Material.h"

namespace engine {

class Renderer : public Component {
public:
    static void describe(TypeBuilder<Renderer>& type);
    Material sharedMaterial;

    // The renderer's own material: copied from sharedMaterial on the first
    // call, the same copy afterwards. Changing it changes this renderer only.
    Material* material();
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What is drawn: the own copy if one was made, otherwise sharedMaterial.
    const Material& drawnMaterial() const { return own_ ? *own_ : sharedMaterial; }

protected:
    Renderer() = default;

private:
    std::unique_ptr<Material> own_;
};

}  // namespace engine
