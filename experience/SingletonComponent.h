// Base of a component of which the application keeps exactly one instance,
// reachable from anywhere through T::Instance(). A second T created anywhere
// is destroyed at once (the component only; its node stays). Instance()
// makes a node "Singleton_<type name>" with a new T when there is none.
// The panel navigation is built on it.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

template <class T>
class SingletonComponent : public engine::Component {
public:
    // The registered instance, created on demand in the current world.
    static T* Instance() {
        if (T* live = instance.get()) return live;
        engine::World* world = engine::World::current();
        if (!world) throw engine::MissingReference("no world to create a singleton in");
        engine::Node* node = world->createNode("Singleton_" + typeNameOfT());
        T* made = node->template addComponent<T>();  // its creation hook registers it
        instance = made;
        return made;
    }

    // Whether the instance may be destroyed when another scene is loaded.
    virtual bool DestroyOnLoad() const = 0;

    // A derived class that overrides the creation hook calls this one first
    // and does nothing more when isDestroyed() reads true afterwards.
    void awake() override {
        if (T* live = instance.get(); live && live != static_cast<T*>(this)) {
            world().destroy(this);
            return;
        }
        instance = static_cast<T*>(this);
        if (!DestroyOnLoad()) node().setSurviveLoads(true);
    }

protected:
    SingletonComponent() = default;

    static inline engine::Ref<T> instance;

private:
    static std::string typeNameOfT() {
        if (engine::World* world = engine::World::current())
            if (const engine::TypeInfo* info = world->types().find(typeid(T))) return info->name;
        std::string name = typeid(T).name();
        // Unregistered types: strip the length prefix of a plain mangled name.
        std::size_t i = 0;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
        return name.substr(i);
    }
};

}  // namespace quelvaro
