/*
 * Enable changes and routine calls are passed on to the world of the component's node, so node_
 * must be set before they are used.
 */
#include "engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

World& Component::world() const { return node_->world(); }

DebugLog& Component::log() const { return node_->world().log(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On a destroyed component or an inactive node only the flag changes; the world is not told.
    if (isDestroyed() || !node_->activeInHierarchy()) return;
    if (on)
        world().enableComponent(*this);
    else
        world().disableComponent(*this, false);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !isDestroyed() && node_->activeInHierarchy();
}

std::string Component::typeName() const {
    if (typeInfo_) return typeInfo_->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    // __cxa_demangle allocates its result with malloc, so it is freed here; on failure the pointer
    // is null and free() does nothing.
    std::free(demangled);
    auto colon = name.rfind("::");
    // "engine::Collider" gives "Collider"; a name without "::" is returned whole.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

RoutineHandle Component::startRoutine(Routine routine, std::string name) {
    return world().routines().start(*this, std::move(routine), std::move(name));
}

RoutineHandle Component::startRoutineHere(Routine routine, std::string name) {
    return world().routines().start(*this, std::move(routine), std::move(name), RoutineScheduler::RunOn::Starter);
}

void Component::stopAllRoutines() { world().routines().stopAll(*this); }

}  // namespace engine
