/*
 * Builds two sets of service callbacks, scripted and machine, and hands out the set that fits the
 * run mode. A callback does nothing until an installer calls it with a world, so building a set
 * touches no device. The machine callbacks ask the host at that moment, so the host must be in
 * place before services are installed.
 */
#include "app/ServiceBackends.h"

#include "app/DeviceNotices.h"
#include "app/host/Host.h"
#include "engine/DebugLog.h"
#include "engine/JavaBridge.h"
#include "engine/World.h"
#include "platform/lightsensor/LightSensorPlugin.h"
#include "platform/permissions/PermissionService.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/weblink/UrlLaunchRecord.h"
#include "platform/weblink/UrlOpener.h"

namespace app {
namespace {

ServiceBackends scriptedBackends() {
    ServiceBackends b;
    b.lightSensor = [](engine::World& world, engine::JavaBridge& bridge) {
        // One shared object goes to both the world and the plug-in, so a script and the components
        // work on the same light value.
        auto lux = std::make_shared<lightsensor::ScriptedLux>();
        world.setService(lux);
        lightsensor::registerPlugin(bridge, lux);
    };
    b.permissions = [] { return std::make_shared<permissions::ScriptedPermissions>(); };
    b.urlOpener = [](engine::World& world) { weblink::UrlLaunchRecord::install(world); };
    b.tracking = [](engine::World& world) {
        tracking::TrackingEngine::install(world, std::make_unique<tracking::ScriptedTracking>());
    };
    b.savesAtFixedPoint = true;
    return b;
}

ServiceBackends machineBackends() {
    ServiceBackends b;
    b.lightSensor = [](engine::World& world, engine::JavaBridge& bridge) {
        // No sensor: the plug-in class is missing and the light follower
        // stops at its first reading, as the components do on a phone without
        // it. Normal on a desktop: said once, in words a user can act on.
        const auto& find = host::current().findLightSensor;
        // A host without a finder and a finder that returns null both end in the warning.
        if (std::shared_ptr<lightsensor::LuxSource> sensor = find ? find() : nullptr)
            lightsensor::registerPlugin(bridge, sensor);
        else
            world.log().warning(kNoLightSensorWarning);
    };
    b.permissions = []() -> std::shared_ptr<permissions::PermissionService> {
        const auto& make = host::current().makePermissions;
        if (make) return make();
        return std::make_shared<permissions::DesktopPermissions>();
    };
    b.urlOpener = [](engine::World& world) {
        world.setService(std::make_shared<weblink::UrlOpener>(host::current().openUrl));
    };
    // `tracking` stays empty, which installTracking tests for. installUrlOpener makes no such
    // test, so `urlOpener` must be set in both sets.
    return b;
}

}  // namespace

const ServiceBackends& serviceBackends(RunMode mode) {
    // Both sets are built on the first call and never deleted, so the returned reference stays
    // valid even while other statics are destroyed at exit.
    static const ServiceBackends& scripted = *new ServiceBackends(scriptedBackends());
    static const ServiceBackends& machine = *new ServiceBackends(machineBackends());
    return mode == RunMode::Scripted ? scripted : machine;
}

}  // namespace app
