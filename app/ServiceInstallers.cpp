#include "app/ServiceInstallers.h"

#include <map>

namespace app {
namespace {
std::map<std::string, ServiceInstaller>& installers() {
    static std::map<std::string, ServiceInstaller> table;
    return table;
}
}  // namespace

bool addServiceInstaller(std::string name, ServiceInstaller installer) {
    return installers().emplace(std::move(name), std::move(installer)).second;
}

void installServices(engine::World& world, const RunOptions& options) {
    for (auto& [name, install] : installers()) install(world, options);
}

}  // namespace app
