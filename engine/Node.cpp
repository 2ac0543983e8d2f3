/*
 * Maintains the scene tree, derives world poses from it and keeps active states in step with it.
 * World poses are computed on demand by climbing the parents, so a changed local pose needs no
 * refresh below it. The active state is cached instead: setActive and setParent end in
 * refreshActive, which updates the subtree and has the world enable or disable its components.
 * Root nodes are listed in the world, and that list is edited here just like a parent's children.
 */
#include "engine/Node.h"

#include <algorithm>
#include <stdexcept>

#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Node::~Node() = default;

std::string Node::path() const {
    std::string p = parent_ ? parent_->path() : std::string{};
    return p + "/" + name_;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the effective state stays false, so only the own flag changes and
    // no hook runs.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !isDestroyed();
    // Descendants depend on this node only through this value, so when it is unchanged the walk
    // can end here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Walk snapshots: a hook may reparent, add or destroy while we walk.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    std::vector<Node*> kids = children_;
    if (now) {
        // The whole subtree reads active before any enable hook runs, so a
        // hook sees its active descendants; entry then runs parent first.
        markSubtreeActive();
        runEnableHooks();
    } else {
        // Exit runs children first.
        for (Node* k : kids)
            if (k->parent_ == this) k->refreshActive(false);
        for (Component* c : comps)
            if (!c->isDestroyed() && c->node_ == this) world_->disableComponent(*c, true);
    }
}

// Sets flags only and runs no hooks. Children switched off themselves are passed over with their
// whole subtree.
void Node::markSubtreeActive() {
    activeInHierarchy_ = true;
    for (Node* k : children_)
        if (k->activeSelf_ && !k->isDestroyed()) k->markSubtreeActive();
}

void Node::runEnableHooks() {
    if (!activeInHierarchy_) return;  // a hook switched it off again
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (!c->isDestroyed() && c->node_ == this && activeInHierarchy_) world_->enableComponent(*c);
    // Copied after the component hooks have run, so children those hooks added are included.
    std::vector<Node*> kids = children_;
    for (Node* k : kids)
        if (k->parent_ == this) k->runEnableHooks();
}

Vec3 Node::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Node::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores rotation, so an uneven scale above a rotated child is only
// approximated.
Vec3 Node::lossyScale() const {
    return parent_ ? Vec3::scaled(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, turns, then moves; inverseTransformPoint undoes these in reverse order. At (5,0,0) with
// scale 2 and no rotation, local (1,0,0) becomes (7,0,0).
Vec3 Node::transformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::scaled(lossyScale(), local);
}

Vec3 Node::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().inverse() * (world - position());
    // A zero scale flattens its axis and the local coordinate can't be recovered, so 0 is returned
    // instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

void Node::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

void Node::setRotation(Quat world) {
    // Solves world = parent * local for local; normalizing keeps rounding errors from building up.
    localRotation_ = parent_ ? (parent_->rotation().inverse() * world).normalized() : world;
}

Node* Node::child(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("child index " + std::to_string(index) + " out of range on " + path());
    return children_[static_cast<std::size_t>(index)];
}

int Node::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

bool Node::isDescendantOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::find(std::string_view relativePath) const {
    const Node* n = this;
    while (!relativePath.empty() && n) {
        auto slash = relativePath.find('/');
        std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" finds the same node as "A/B", and an empty path
        // returns this node. Among children of the same name the first one not destroyed wins.
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (Node* c : n->children_)
            if (!c->isDestroyed() && c->name_ == part) {
                next = c;
                break;
            }
        n = next;
    }
    return const_cast<Node*>(n);
}

void Node::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Cleared last, since parent_ decides which list the node is removed from.
    parent_ = nullptr;
}

void Node::setParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // isDescendantOf counts the node itself, so parenting a node to itself throws too. A cycle
    // would make every climb through the parents endless.
    if (parent && parent->isDescendantOf(this))
        throw std::invalid_argument("cannot parent " + path() + " under its own descendant");
    // The world pose depends on the old parent, so it must be read before detaching.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    (parent ? parent->children_ : world_->roots_).push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // The new local scale is the old world scale over the new parent's: 2 under a parent of 4
        // gives 0.5.
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Runs last, because the hooks it may trigger should see the node in its new place and pose.
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

Component* Node::addComponent(std::unique_ptr<Component> component, std::uint8_t hooks) {
    Component* raw = component.get();
    raw->node_ = this;
    // typeid of the dereferenced pointer gives the component's actual class, not Component. The
    // node and type are filled in before attach hands the component to the world.
    raw->typeInfo_ = world_->types().find(std::type_index(typeid(*raw)));
    components_.push_back(std::move(component));
    world_->attach(*raw, hooks, true);
    return raw;
}

}  // namespace engine
