#include "app/ScriptCommands.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "engine/World.h"

namespace app {
namespace {
std::map<std::string, std::unique_ptr<ScriptCommand>>& table() {
    static std::map<std::string, std::unique_ptr<ScriptCommand>> commands;
    return commands;
}
}  // namespace

engine::Node& RunContext::node(const std::string& path) {
    engine::Node* n = world_.find(path);
    if (!n) throw std::runtime_error("no node at " + path);
    return *n;
}

bool addScriptCommand(ScriptCommand command) {
    auto& t = table();
    if (t.count(command.name)) return false;
    std::string name = command.name;
    t[name] = std::make_unique<ScriptCommand>(std::move(command));
    return true;
}

const ScriptCommand* findScriptCommand(const std::string& name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

std::vector<const ScriptCommand*> allScriptCommands() {
    std::vector<const ScriptCommand*> out;
    for (auto& [name, c] : table()) out.push_back(c.get());
    return out;
}

}  // namespace app
