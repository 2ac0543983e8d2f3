// Puts the device services into every world: the device storage, the Java
// bridge with the light-sensor plug-in, runtime permissions and the gallery,
// with the run's backends (ServiceBackends.h); and registers the runner's
// `permission` and `lux` commands.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <memory>

#include "app/DeviceNotices.h"
#include "app/ScriptCommands.h"
#include "app/ScriptValues.h"
#include "app/ServiceBackends.h"
#include "app/ServiceInstallers.h"
#include "engine/DebugLog.h"
#include "engine/DeviceStorage.h"
#include "engine/JavaBridge.h"
#include "engine/World.h"
#include "platform/gallery/GalleryService.h"
#include "platform/lightsensor/LightSensorPlugin.h"
#include "platform/permissions/PermissionService.h"

namespace app {
namespace {

// The app's player class, whose static field holds the current activity the
// light-sensor plug-in is started with.
constexpr const char* kPlayerClass = "com.quelvaro.engine.Player";

void logGalleryErrors(engine::World& world, gallery::GalleryService& gallery) {
    for (std::string& e : gallery.takeErrors()) world.log().error(std::move(e));
}

}  // namespace

void installDeviceServices(engine::World& world, const RunOptions& options) {
    engine::DeviceStorage storage(options.dataDir.empty() ? world.dataDir() : options.dataDir);
    if (!options.picturesDir.empty()) storage.mount("/sdcard/DCIM", options.picturesDir);
    world.setService(std::make_shared<engine::DeviceStorage>(storage));

    const ServiceBackends& backends = serviceBackends(options.mode);
    auto bridge = std::make_shared<engine::JavaBridge>(kPlayerClass);
    backends.lightSensor(world, *bridge);
    world.setService<permissions::PermissionService>(backends.permissions());
    world.setService(bridge);

    auto gallery = std::make_shared<gallery::GalleryService>(storage);
    world.setService(gallery);
    // Save errors happen on the gallery's worker; they are logged on the main thread.
    if (backends.savesAtFixedPoint) {
        // At a fixed point, whatever the worker's speed: early in the frame
        // after the save was asked for, waiting for it if it is not done, so
        // the same run always writes the same log.
        world.addStage(engine::FrameStage::UiDispatch, [&world, g = gallery.get()] {
            g->waitIdle();
            logGalleryErrors(world, *g);
        });
    } else {
        // Live runs never wait for the disk: errors show when they are known.
        world.addStage(engine::FrameStage::Draw, [&world, g = gallery.get()] { logGalleryErrors(world, *g); });
    }
}

// The saves of a run's last frames, and their errors, before the world goes.
void finishDeviceServices(engine::World& world) {
    if (auto* g = world.service<gallery::GalleryService>()) {
        g->waitIdle();
        logGalleryErrors(world, *g);
    }
}

namespace {

std::string checkPermission(const std::vector<std::string>& args) {
    const std::string& a = args[0];
    return a == "granted" || a == "denied" || a == "should-ask" ? "" : "expected granted, denied or should-ask";
}

std::string checkLux(const std::vector<std::string>& args) {
    // The sensor's reading is a float: a number beyond its range would read as infinite.
    const std::optional<double> lux = parseNumber(args[0]);
    if (lux && std::fabs(*lux) <= std::numeric_limits<float>::max()) return "";
    return "expected a finite number of lux, got '" + args[0] + "'";
}

}  // namespace

void addDeviceCommands(ScriptCommandTable& table) {
    table.add({"permission", "permission granted|denied|should-ask", 1, 1, checkPermission,
               [](RunContext& ctx, const std::vector<std::string>& args) {
                   auto* p = dynamic_cast<permissions::ScriptedPermissions*>(
                       ctx.world().service<permissions::PermissionService>());
                   if (!p) throw std::runtime_error("permissions are not scripted in this run");
                   p->setAnswer(args[0] == "granted"  ? permissions::PermissionAnswer::Granted
                                : args[0] == "denied" ? permissions::PermissionAnswer::Denied
                                                      : permissions::PermissionAnswer::ShouldAsk);
               }});

    table.add({"lux", "lux V", 1, 1, checkLux, [](RunContext& ctx, const std::vector<std::string>& args) {
                   auto* lux = ctx.world().service<lightsensor::ScriptedLux>();
                   if (!lux) throw std::runtime_error("the light sensor is not scripted in this run");
                   lux->set(static_cast<float>(*parseNumber(args[0])));
               }});
}

}  // namespace app
