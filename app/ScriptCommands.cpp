/*
 * Holds the runner's commands in a map by name, filled once on the first lookup and only read
 * after that, and gives a running command its JSON output and node lookup.
 */
#include "app/ScriptCommands.h"

#include <stdexcept>

#include "engine/JsonLine.h"
#include "engine/World.h"

namespace app {

void RunContext::printLine(const nlohmann::ordered_json& line) { engine::writeJsonLine(out_, line); }

engine::Node& RunContext::node(const std::string& path) {
    engine::Node* n = world_.find(path);
    if (!n) throw std::runtime_error("no node at " + path);
    return *n;
}

void ScriptCommandTable::add(ScriptCommand command) {
    // Copied first: the command is moved into the map on the next line, and the message still
    // needs the name.
    std::string name = command.name;
    if (!commands_.emplace(name, std::move(command)).second)
        throw std::logic_error("script command " + name + " is added twice");
}

const ScriptCommand* ScriptCommandTable::find(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const ScriptCommand*> ScriptCommandTable::all() const {
    std::vector<const ScriptCommand*> out;
    for (const auto& [name, c] : commands_) out.push_back(&c);
    return out;
}

const ScriptCommandTable& scriptCommands() {
    // Static and const, so pointers from find() and all() stay valid until the program exits.
    static const ScriptCommandTable table = [] {
        ScriptCommandTable t;
        addBuiltinCommands(t);
        addDeviceCommands(t);
        addFrameCommands(t);
        addTrackingCommands(t);
        return t;
    }();
    return table;
}

}  // namespace app
