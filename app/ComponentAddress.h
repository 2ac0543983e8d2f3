// "PATH#Type.member" as the runner's invoke, set and get write it: a node
// path, a component type on that node, and a field or operation of it.
#pragma once

#include <optional>
#include <string>

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace app {

struct ComponentAddress {
    std::string path;    // "/Experiences/Morvena"
    std::string type;    // "ARScene"
    std::string member;  // "PauseScene"

    // nullopt (with `error` set) when the text is not of that form.
    static std::optional<ComponentAddress> parse(const std::string& text, std::string& error);
};

// The first component on `node` whose registered type, or one of its
// registered bases, is named `type`; throws std::runtime_error if none.
engine::Component& componentOfType(engine::Node& node, const std::string& type);

}  // namespace app
