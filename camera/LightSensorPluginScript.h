// Bridge to the ambient-light-sensor plug-in: on its first frame it reaches
// the current activity through the engine player's static field, constructs
// the plug-in and calls "init"; getLux() calls "getLux". Read by the light
// follower on the same node.
#pragma once

#include "engine/Component.h"
#include "engine/JavaBridge.h"

namespace quelvaro {

class LightSensorPluginScript : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LightSensorPluginScript>& type);
    void start() override;
    float getLux();

private:
    engine::JavaRef activityContext;
    engine::JavaRef jo;
    std::string activityClass;
};

}  // namespace quelvaro
