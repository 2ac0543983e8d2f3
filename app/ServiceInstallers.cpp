#include "app/ServiceInstallers.h"

#include <map>

namespace app {
namespace {
std::map<std::string, ServiceInstaller>& installers() {
    static std::map<std::string, ServiceInstaller> table;
    return table;
}
std::map<std::string, ServiceFinisher>& finishers() {
    static std::map<std::string, ServiceFinisher> table;
    return table;
}
}  // namespace

bool addServiceFinisher(std::string name, ServiceFinisher finisher) {
    return finishers().emplace(std::move(name), std::move(finisher)).second;
}

void finishServices(engine::World& world) {
    for (auto& [name, finish] : finishers()) finish(world);
}

bool addServiceInstaller(std::string name, ServiceInstaller installer) {
    return installers().emplace(std::move(name), std::move(installer)).second;
}

void installServices(engine::World& world, const RunOptions& options) {
    for (auto& [name, install] : installers()) install(world, options);
}

}  // namespace app
