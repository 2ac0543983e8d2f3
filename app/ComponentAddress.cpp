/*
 * Splits an address into its three parts and finds the component it means. A malformed text is
 * reported through error, a missing component by an exception.
 */
#include "app/ComponentAddress.h"

#include <stdexcept>

#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace app {

std::optional<ComponentAddress> ComponentAddress::parse(const std::string& text, std::string& error) {
    auto hash = text.find('#');
    auto dot = hash == std::string::npos ? std::string::npos : text.find('.', hash);
    // In /A#B.C the hash is at 2 and the dot at 4. The dot is searched for after the hash, so dots
    // in the path do no harm. An empty type or member is refused, and so is the bare root.
    if (text.empty() || text[0] != '/' || hash == std::string::npos || dot == std::string::npos || hash == 1 ||
        dot == hash + 1 || dot + 1 == text.size()) {
        error = "expected PATH#Type.name (e.g. /Experiences/Morvena#ARScene.PauseScene), got '" + text + "'";
        return std::nullopt;
    }
    return ComponentAddress{text.substr(0, hash), text.substr(hash + 1, dot - hash - 1), text.substr(dot + 1)};
}

engine::Component& componentOfType(engine::Node& node, const std::string& type) {
    if (engine::Component* c = engine::findComponentNamed(node, type)) return *c;
    throw std::runtime_error("no component " + type + " on " + node.path());
}

}  // namespace app
