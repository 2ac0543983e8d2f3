#include "engine/TypeRegistry.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/World.h"

namespace engine {

const TypeInfo* TypeInfo::base() const {
    return baseType == typeid(void) ? nullptr : TypeRegistry::global().find(baseType);
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const OperationInfo& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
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
    node.components_.push_back(std::move(c));
    node.world().attach(*raw, type.hooks, runHooks);
    return raw;
}

bool invokeOperation(Component& c, std::string_view name, const std::vector<Value>& args, const ValueContext& ctx) {
    const TypeInfo* t = c.typeInfo();
    const OperationInfo* op = t ? t->operation(name) : nullptr;
    if (!op) return false;
    op->call(c, args, ctx);
    return true;
}

}  // namespace engine
