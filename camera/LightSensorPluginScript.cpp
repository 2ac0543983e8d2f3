/*
 * Fetches the ambient-light reading from a Java object held in jo. start() has to create that
 * object before getLux() is used, which throws while jo is empty; each reading is a new Java call,
 * with nothing cached here.
 */
#include "camera/LightSensorPluginScript.h"

#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "platform/lightsensor/LightSensorPlugin.h"

namespace quelvaro {

void LightSensorPluginScript::start() {
    engine::JavaBridge* bridge = world().service<engine::JavaBridge>();
    if (!bridge) throw engine::JavaException("no Java bridge in this world");
    activityClass = bridge->playerClass();
    // The activity is fetched first because init receives it as its argument.
    activityContext = bridge->getStatic(activityClass, engine::JavaBridge::kActivityField);
    jo = bridge->construct(lightsensor::kClassName);  // throws when the plug-in is missing
    jo->call("init", {{0, activityContext}});
}

float LightSensorPluginScript::getLux() {
    if (!jo) throw engine::MissingReference("the light-sensor plug-in was not created");
    return jo->call("getLux", {}).number;
}

void LightSensorPluginScript::describe(engine::TypeBuilder<LightSensorPluginScript>& t) { t.op("getLux", &LightSensorPluginScript::getLux); }

}  // namespace quelvaro
