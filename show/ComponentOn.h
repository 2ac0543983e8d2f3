// Looks up a component on a node that a show component's field names, and
// fails with an error that names the field and the missing part, which the
// frame loop turns into one error line instead of a crash. Used by the cues.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Object.h"

namespace quelvaro {

template <class T>
T& componentOn(const engine::Ref<engine::Node>& node, const char* field, const char* what) {
    if (!node) throw engine::MissingReference(std::string(field) + " is not assigned");
    T* c = node->template getComponent<T>();
    if (!c) throw engine::MissingReference(std::string(field) + " (" + node->path() + ") has no " + what);
    return *c;
}

}  // namespace quelvaro
