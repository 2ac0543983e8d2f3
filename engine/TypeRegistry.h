// The one description of every component type: its name, a factory, its
// fields (with their codecs) and the operations callable by name. It feeds
// the scene loader, the runner's get/set/invoke, button bindings and
// animation events. Each world owns a registry; each layer fills it through
// its own registerXTypes(TypeRegistry&) at start-up (this layer's is in
// engine/EngineTypes.h). A component describes itself once, in its own source:
//
//   void Door::describe(engine::TypeBuilder<Door>& type) {
//       type.field("openAngle", &Door::openAngle)
//           .op("Open", &Door::Open);
//   }
//
// Registering a name or a C++ type twice, or describing a field or an
// operation twice, is a programming error (std::logic_error).
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/ValueCodec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    std::string kind;  // codec kind, for the schema and error messages
    bool readOnly = false;
    // Decodes, checks and stores a value; throws ValueError (a read-only
    // field always does).
    std::function<void(Component&, const Value&, const ValueContext&)> read;
    std::function<Value(const Component&)> write;
};

struct OperationInfo {
    std::string name;
    // The argument counts it accepts: an operation may take an optional
    // argument (Animation.play and play NAME).
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    // Throws ValueError for a wrong count or a bad argument.
    std::function<void(Component&, std::span<const Value>, const ValueContext&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;  // a registered base, or none
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::uint8_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    // Searches this type, then its registered bases.
    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
    // Whether this type, or one of its registered bases, is named `name`.
    bool isA(std::string_view name) const;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers T under `name`, described by T::describe(TypeBuilder<T>&).
    template <class T>
    void add(std::string name) {
        add<T>(std::move(name), [](TypeBuilder<T>& type) { T::describe(type); });
    }
    // Registers T under `name`, described by `describe` (tests' own types).
    template <class T, class Describe>
    void add(std::string name, Describe&& describe);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;  // by name

    // Makes a registered component and attaches it to `node`; with runHooks
    // false its creation hooks wait for World::runCreationHooks.
    Component* create(const TypeInfo& type, Node& node, bool runHooks) const;

private:
    template <class T>
    friend class TypeBuilder;
    TypeInfo& addInfo(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The first live component on `node` whose registered type, or one of its
// registered bases, is named `typeName` (an unregistered one by its C++
// name; an empty name takes any) and that `accepts` (when given); nullptr if
// none. The one lookup behind "PATH#Type" in scene files, button bindings
// and the runner.
Component* findComponentNamed(const Node& node, std::string_view typeName,
                              bool (*accepts)(const Component&) = nullptr);

// The component's own enabled flag as a field, for every type that describes
// no field of that name: the runner's get and set reach it (scene files set
// it with the component's "enabled" key).
const FieldInfo& enabledField();

// Calls operation `name` of `c` with `args`; false if the type has no such
// operation. Bad arguments throw ValueError.
bool invokeOperation(Component& c, std::string_view name, std::span<const Value> args, const ValueContext& ctx);

namespace detail {

// The parameters a callable takes after the object it works on.
template <class F>
struct Call : Call<decltype(&F::operator())> {};
template <class C, class R, class Self, class... P>
struct Call<R (C::*)(Self, P...) const> {
    using Params = std::tuple<std::decay_t<P>...>;
};
template <class C, class R, class Self, class... P>
struct Call<R (C::*)(Self, P...)> {
    using Params = std::tuple<std::decay_t<P>...>;
};
template <class R, class Self, class... P>
struct Call<R (*)(Self, P...)> {
    using Params = std::tuple<std::decay_t<P>...>;
};

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {
        info_.hooks = hookMaskOf<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info_.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }

    // Fields and operations of the registered base `Base` are reached
    // through this type too; `Base` must be registered first.
    template <class Base>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, T>);
        info_.base = registry_.find(typeid(Base));
        if (!info_.base) throw std::logic_error(info_.name + ": its base type is not registered before it");
        return *this;
    }

    // A member read and written as it is.
    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        return field(std::move(name), member, [](const M&) {});
    }

    // A member whose value is checked before it is stored: `check(value)`
    // throws ValueError for a value the member must not take.
    template <class M, class Check>
    TypeBuilder& field(std::string name, M T::*member, Check check) {
        using Codec = ValueCodec<M>;
        return addField({std::move(name), Codec::kind, false,
                         [member, check](Component& c, const Value& v, const ValueContext& ctx) {
                             M value = Codec::read(v, ctx);
                             check(static_cast<const M&>(value));
                             static_cast<T&>(c).*member = std::move(value);
                         },
                         [member](const Component& c) { return Codec::write(static_cast<const T&>(c).*member); }});
    }

    // A field read and written through accessors (a property).
    template <class V>
    TypeBuilder& property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using Codec = ValueCodec<std::decay_t<V>>;
        return addField({std::move(name), Codec::kind, false,
                         [setter](Component& c, const Value& v, const ValueContext& ctx) {
                             (static_cast<T&>(c).*setter)(Codec::read(v, ctx));
                         },
                         [getter](const Component& c) { return Codec::write((static_cast<const T&>(c).*getter)()); }});
    }

    // A value the runner's `get` reads but nothing sets: a const member
    // function, or a callable taking the component.
    template <class Getter>
    TypeBuilder& readOnly(std::string name, Getter getter) {
        using V = std::decay_t<decltype(std::invoke(getter, std::declval<const T&>()))>;
        using Codec = ValueCodec<V>;
        const std::string fieldName = name;
        return addField({std::move(name), Codec::kind, true,
                         [fieldName](Component&, const Value&, const ValueContext&) {
                             throw ValueError(fieldName + " is read-only");
                         },
                         [getter](const Component& c) { return Codec::write(std::invoke(getter, static_cast<const T&>(c))); }});
    }

    // An operation callable by name. Each overload is a member function of
    // T or a callable taking T& first; the call picks the overload that
    // takes as many arguments as it is given, so `op("play", playAll,
    // playNamed)` accepts `play` and `play NAME`.
    template <class... Overloads>
    TypeBuilder& op(std::string name, Overloads... overloads) {
        static_assert(sizeof...(Overloads) > 0);
        std::vector<Overload> list{makeOverload(overloads)...};
        OperationInfo info{name, list.front().arity, list.front().arity, {}};
        for (const Overload& o : list) {
            info.minArgs = std::min(info.minArgs, o.arity);
            info.maxArgs = std::max(info.maxArgs, o.arity);
        }
        info.call = [name, list = std::move(list)](Component& c, std::span<const Value> args, const ValueContext& ctx) {
            for (const Overload& o : list)
                if (o.arity == args.size()) return o.call(static_cast<T&>(c), args, ctx);
            throw ValueError(name + " takes " + countsText(list) + " argument(s), got " + std::to_string(args.size()));
        };
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t k = i + 1; k < list.size(); ++k)
                if (list[i].arity == list[k].arity)
                    throw std::logic_error(info_.name + ": operation " + name + " has two overloads of one arity");
        if (findOwn(info_.operations, info.name))
            throw std::logic_error(info_.name + ": operation " + info.name + " is described twice");
        info_.operations.push_back(std::move(info));
        return *this;
    }

private:
    struct Overload {
        std::size_t arity;
        std::function<void(T&, std::span<const Value>, const ValueContext&)> call;
    };

    template <class R, class... P>
    static Overload makeOverload(R (T::*fn)(P...)) {
        return {sizeof...(P), [fn](T& obj, std::span<const Value> args, const ValueContext& ctx) {
                    callMember(obj, fn, args, ctx, std::index_sequence_for<P...>{});
                }};
    }
    template <class F>
    static Overload makeOverload(F fn) {
        using Params = typename detail::Call<F>::Params;
        return {std::tuple_size_v<Params>, [fn](T& obj, std::span<const Value> args, const ValueContext& ctx) {
                    callFunction<Params>(obj, fn, args, ctx, std::make_index_sequence<std::tuple_size_v<Params>>{});
                }};
    }
    template <class R, class... P, std::size_t... I>
    // `args` and `ctx` go unused by an operation without parameters.
    static void callMember(T& obj, R (T::*fn)(P...), [[maybe_unused]] std::span<const Value> args,
                           [[maybe_unused]] const ValueContext& ctx, std::index_sequence<I...>) {
        (obj.*fn)(ValueCodec<std::decay_t<P>>::read(args[I], ctx)...);
    }
    template <class Params, class F, std::size_t... I>
    static void callFunction(T& obj, F& fn, [[maybe_unused]] std::span<const Value> args,
                             [[maybe_unused]] const ValueContext& ctx, std::index_sequence<I...>) {
        fn(obj, ValueCodec<std::tuple_element_t<I, Params>>::read(args[I], ctx)...);
    }
    static std::string countsText(const std::vector<Overload>& list) {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i)
            out += (i == 0 ? "" : i + 1 == list.size() ? " or " : ", ") + std::to_string(list[i].arity);
        return out;
    }
    template <class List>
    static bool findOwn(const List& list, const std::string& name) {
        for (const auto& item : list)
            if (item.name == name) return true;
        return false;
    }

    TypeBuilder& addField(FieldInfo field) {
        if (findOwn(info_.fields, field.name))
            throw std::logic_error(info_.name + ": field " + field.name + " is described twice");
        info_.fields.push_back(std::move(field));
        return *this;
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
};

template <class T, class Describe>
void TypeRegistry::add(std::string name, Describe&& describe) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeBuilder<T> builder(*this, addInfo(std::move(name), typeid(T)));
    describe(builder);
}

}  // namespace engine
