// Small checks on the shape of hand-written JSON shared by the scene readers:
// an object with only known keys, and the list of those keys for messages.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/ValueJson.h"

namespace engine::scene {

inline std::string joinNames(std::initializer_list<std::string_view> names) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// Calls report(key, message) for each key of `object` not in `allowed`.
template <class Report>
void checkKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed, Report&& report) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == it.key();
        if (!known) report(it.key(), "unknown key \"" + it.key() + "\" (known: " + joinNames(allowed) + ")");
    }
}

}  // namespace engine::scene
