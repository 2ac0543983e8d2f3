/*
 * Stores the component type descriptions and answers lookups by name, by C++ type and along the
 * chain of registered bases. addInfo makes the bare entry that a TypeBuilder then fills, and
 * create turns a finished entry into a component owned by a node. The free functions go the other
 * way, from a live component back to its description.
 */
#include "engine/TypeRegistry.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

// The most derived type is searched first, so a field described there hides a base's field of the
// same name.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OperationInfo& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t->name == n) return true;
    return false;
}

// Both duplicate checks come before any change, so a refused registration leaves the registry as
// it was.
TypeInfo& TypeRegistry::addInfo(std::string name, std::type_index type) {
    if (byName_.count(name)) throw std::logic_error("component type " + name + " is registered twice");
    if (auto it = byType_.find(type); it != byType_.end())
        throw std::logic_error("component type " + name + " is already registered as " + it->second->name);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    TypeInfo* raw = info.get();
    // The entries are held by pointer so that their addresses survive growth of the vector; both
    // maps, base links and components keep raw pointers to them.
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    // The map is keyed by std::string without a transparent hash, so the view must be copied for
    // the lookup.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

Component* TypeRegistry::create(const TypeInfo& type, Node& node, bool runHooks) const {
    if (!type.create) throw ValueError("component type " + type.name + " cannot be created (abstract)");
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    raw->node_ = &node;
    raw->typeInfo_ = &type;
    // The node takes ownership here, while `raw` stays valid. The back pointers are set before
    // attach, which may run hooks that rely on them.
    node.components_.push_back(std::move(c));
    node.world().attach(*raw, type.hooks, runHooks);
    return raw;
}

Component* findComponentNamed(const Node& node, std::string_view typeName, bool (*accepts)(const Component&)) {
    for (const auto& c : node.components()) {
        // A destroyed component can still be in the node's list, so it is passed over and a later
        // match can win.
        if (c->isDestroyed() || (accepts && !accepts(*c))) continue;
        if (typeName.empty() || (c->typeInfo() ? c->typeInfo()->isA(typeName) : c->typeName() == typeName))
            return c.get();
    }
    return nullptr;
}

// Built on the first call and shared from then on, so the returned reference stays valid.
const FieldInfo& enabledField() {
    static const FieldInfo field{"enabled", ValueCodec<bool>::kind, false,
                                 [](Component& c, const Value& v, const ValueContext& ctx) {
                                     c.setEnabled(ValueCodec<bool>::read(v, ctx));
                                 },
                                 [](const Component& c) { return Value(c.enabled()); }};
    return field;
}

bool invokeOperation(Component& c, std::string_view name, std::span<const Value> args, const ValueContext& ctx) {
    // A component without a registered type gives false, just like an unknown operation name.
    const TypeInfo* t = c.typeInfo();
    const OperationInfo* op = t ? t->operation(name) : nullptr;
    if (!op) return false;
    op->call(c, args, ctx);
    return true;
}

}  // namespace engine
