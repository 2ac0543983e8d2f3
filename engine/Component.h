// Base of every behaviour attached to a node. The world calls its hooks in the
// frame order of the engine; a hook a type does not override costs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Node;
class World;
class DebugLog;
struct TypeInfo;
template <class T>
class TypeBuilder;  // how a component type describes itself (engine/TypeRegistry.h)

// Which per-frame hooks a component type overrides.
enum HookMask : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node& node() const { return *node_; }
    World& world() const;
    DebugLog& log() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // The registered type name ("MeshRenderer"), or the C++ name for unregistered types.
    std::string typeName() const;
    const TypeInfo* typeInfo() const { return typeInfo_; }

    // Hooks. Public so the world can tell which ones a type overrides.
    virtual void awake() {}      // creation
    virtual void onEnable() {}   // became enabled and active in the hierarchy
    virtual void start() {}      // first frame after being enabled
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Starts a routine. A member routine belongs to its own component,
    // whoever starts it; any other belongs to this one.
    RoutineHandle startRoutine(Routine routine, std::string name = "routine");
    // Runs the routine on this component even when it is another
    // component's member: it ends when this node goes inactive or this
    // component is destroyed, and also when the component whose member it
    // is is destroyed (its frame never outlives the object it works on).
    RoutineHandle startRoutineHere(Routine routine, std::string name = "routine");
    void stopAllRoutines();

    template <class T>
    T* getComponent() const;

private:
    friend class World;
    friend class TypeRegistry;
    friend class Node;
    Node* node_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    std::uint64_t order_ = 0;  // creation order, the order hooks run in
    std::uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
};

template <class T>
constexpr std::uint8_t hookMaskOf() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    return m;
}

}  // namespace engine
