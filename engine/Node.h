// A scene node: name, own active flag, render layer, transform (local pose,
// parent, ordered children) and attached components, with lookups on the node,
// among its descendants and by path.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class World;

// Owns its components, but holds its world, parent and children as plain pointers and deletes none
// of them. Only the local pose is stored. The link to a parent is kept on both sides, parent_ here
// and children_ there, so the two must change together, as setParent does.
class Node : public Object {
public:
    Node(World& world, std::string name);
    ~Node() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    // Names aren't checked: siblings may share one, and a name containing '/' can't be reached by
    // find, which splits its path there.
    void setName(std::string name) { name_ = std::move(name); }
    std::string path() const;  // "/Root/Child"

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    int layer() const { return layer_; }
    // Affects this node alone; children keep their own layer.
    void setLayer(int layer) { layer_ = layer; }

    // Marks the node to survive scene loads (only meaningful on a root).
    bool surviveLoads() const { return surviveLoads_; }
    void setSurviveLoads(bool on) { surviveLoads_ = on; }

    // Transform, local.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    // Stored as a quaternion, so the angles read back may differ from those set: -30 about x comes
    // back as 330.
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }

    // Transform, world.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Scale plays no part, so the length stays 1 for a unit rotation.
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

    // Hierarchy.
    Node* parent() const { return parent_; }
    // Keeps the world pose (and scale) when worldPositionStays.
    void setParent(Node* parent, bool worldPositionStays = true);
    // This is the live list, which setParent changes. Copy it before a loop that may reparent
    // children.
    const std::vector<Node*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;  // throws std::out_of_range
    int siblingIndex() const;
    Node* root();
    bool isDescendantOf(const Node* ancestor) const;
    // Finds a descendant by relative path "A/B" (inactive nodes included).
    Node* find(std::string_view relativePath) const;

    // Components.
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    // Takes ownership and passes `hooks` on to the world as given; the returned pointer is not an
    // owning one.
    Component* addComponent(std::unique_ptr<Component> component, std::uint8_t hooks);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        // dynamic_cast also matches classes derived from T. The first match in the order of adding
        // wins; neither the component's enabled flag nor the node's active state is looked at.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroyed()) out.push_back(t);
        return out;
    }
    // This node first, then descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        // Returning false at the first match ends the whole walk. An inactive starting node yields
        // null unless includeInactive is set.
        visit(includeInactive, [&](const Node& n) {
            if (!found) found = n.getComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const Node& n) {
            for (T* t : n.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        // Starts at this node, not at its parent, and doesn't skip inactive nodes.
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->getComponent<T>()) return t;
        return nullptr;
    }

    // Depth-first walk, this node first; `fn` returns false to stop.
    // Inactive subtrees are skipped unless includeInactive.
    template <class F>
    bool visit(bool includeInactive, F&& fn) const {
        // A skipped subtree returns true so that its siblings are still visited; false is kept for
        // `fn` asking to stop, and it unwinds the whole recursion.
        if (!includeInactive && !activeInHierarchy_) return true;
        if (isDestroyed()) return true;
        if (!fn(*this)) return false;
        // Walks the live list, so `fn` must not add, remove or reparent children of a node being
        // walked; collect first, then change.
        for (Node* c : children_)
            if (!c->visit(includeInactive, fn)) return false;
        return true;
    }

private:
    friend class World;
    friend class TypeRegistry;
    // `parentActive` is the parent's effective state, or true for a root.
    void refreshActive(bool parentActive);
    void markSubtreeActive();
    void runEnableHooks();
    void detachFromParent();

    World* world_;
    std::string name_;
    // Null for a root, which the world's root list then holds.
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    // Growing the vector moves the owning pointers, not the components, so raw component pointers
    // stay valid.
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of the own flag and the parent's state. Change it through refreshActive, or
    // component hooks won't run.
    bool activeInHierarchy_ = true;
    bool surviveLoads_ = false;
};

template <class T, class... Args>
T* Node::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    // The hook mask is worked out here because T is known only at this point; the other overload
    // sees just a Component.
    addComponent(std::move(owned), hookMaskOf<T>());
    return raw;
}

// Defined here because it needs the complete Node. addComponent sets node_ after construction, so
// a component's constructor must not call this.
template <class T>
T* Component::getComponent() const {
    return node_->getComponent<T>();
}

}  // namespace engine
