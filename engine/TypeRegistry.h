// The one description of every component type: its name, a factory, its
// fields (with their codecs) and the operations callable by name. It feeds
// the scene loader, the runner's get/set/invoke and animation events.
//
//   QUELVARO_COMPONENT(Controller, t) {
//       t.field("canvasWarningLandscape", &Controller::canvasWarningLandscape);
//       t.op("MarcadorFound", &Controller::MarcadorFound);
//   }
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Value.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::string kind;  // codec kind, for the schema and error messages
    std::function<void(Component&, const Value&, const ValueContext&)> read;
    std::function<Value(const Component&)> write;
};

struct OperationInfo {
    std::string name;
    std::size_t arity = 0;
    std::function<void(Component&, const std::vector<Value>&, const ValueContext&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);  // a registered base, or void
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::uint8_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const TypeInfo* base() const;
    // Searches this type, then its registered bases.
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
};

class TypeRegistry {
public:
    static TypeRegistry& global();

    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;  // by name

    // Makes a registered component and attaches it to `node`; with runHooks
    // false its creation hooks wait for World::runCreationHooks.
    Component* create(const TypeInfo& type, Node& node, bool runHooks) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Calls operation `name` of `c` with `args`; false if the type has no such
// operation. Bad arguments throw ValueError.
bool invokeOperation(Component& c, std::string_view name, const std::vector<Value>& args, const ValueContext& ctx);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {
        info_.hooks = hookMaskOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info_.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }

    template <class Base>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, T>);
        info_.baseType = typeid(Base);
        return *this;
    }

    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        using Codec = ValueCodec<M>;
        info_.fields.push_back({std::move(name), Codec::kind,
                                [member](Component& c, const Value& v, const ValueContext& ctx) {
                                    static_cast<T&>(c).*member = Codec::read(v, ctx);
                                },
                                [member](const Component& c) { return Codec::write(static_cast<const T&>(c).*member); }});
        return *this;
    }

    // A field read and written through accessors (a property).
    template <class V>
    TypeBuilder& property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using Codec = ValueCodec<std::decay_t<V>>;
        info_.fields.push_back({std::move(name), Codec::kind,
                                [setter](Component& c, const Value& v, const ValueContext& ctx) {
                                    (static_cast<T&>(c).*setter)(Codec::read(v, ctx));
                                },
                                [getter](const Component& c) { return Codec::write((static_cast<const T&>(c).*getter)()); }});
        return *this;
    }

    // A value that can be read (runner `get`) but not set.
    template <class V>
    TypeBuilder& readOnly(std::string name, V (T::*getter)() const) {
        using Codec = ValueCodec<std::decay_t<V>>;
        std::string fieldName = name;
        info_.fields.push_back({std::move(name), Codec::kind,
                                [fieldName](Component&, const Value&, const ValueContext&) {
                                    throw ValueError(fieldName + " is read-only");
                                },
                                [getter](const Component& c) { return Codec::write((static_cast<const T&>(c).*getter)()); }});
        return *this;
    }

    template <class R, class... P>
    TypeBuilder& op(std::string name, R (T::*fn)(P...)) {
        info_.operations.push_back({name, sizeof...(P),
                                    [fn, name](Component& c, const std::vector<Value>& args, const ValueContext& ctx) {
                                        if (args.size() != sizeof...(P))
                                            throw ValueError(name + " takes " + std::to_string(sizeof...(P)) +
                                                             " argument(s), got " + std::to_string(args.size()));
                                        callWith(static_cast<T&>(c), fn, args, ctx, std::index_sequence_for<P...>{});
                                    }});
        return *this;
    }

private:
    template <class R, class... P, std::size_t... I>
    static void callWith(T& obj, R (T::*fn)(P...), const std::vector<Value>& args, const ValueContext& ctx,
                         std::index_sequence<I...>) {
        (obj.*fn)(ValueCodec<std::decay_t<P>>::read(args[I], ctx)...);
    }

    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> registerComponent(std::string name) {
    return TypeBuilder<T>(TypeRegistry::global().add(std::move(name), typeid(T)));
}

}  // namespace engine

#define QUELVARO_COMPONENT_CAT2(a, b) a##b
#define QUELVARO_COMPONENT_CAT(a, b) QUELVARO_COMPONENT_CAT2(a, b)
// Registers `Type` under its own name; the block that follows describes it.
#define QUELVARO_COMPONENT(Type, builder)                                                          \
    static void QUELVARO_COMPONENT_CAT(describe_, Type)(::engine::TypeBuilder<Type> & builder);    \
    [[maybe_unused]] static const bool QUELVARO_COMPONENT_CAT(registered_, Type) = [] {            \
        auto b = ::engine::registerComponent<Type>(#Type);                                         \
        QUELVARO_COMPONENT_CAT(describe_, Type)(b);                                                \
        return true;                                                                               \
    }();                                                                                           \
    static void QUELVARO_COMPONENT_CAT(describe_, Type)(::engine::TypeBuilder<Type> & builder)
