/*
 * Starts the page's light sensor through its script object; a reader exists only if that succeeds,
 * and lux() queries the page afresh.
 */
#include "platform/host/web/PageLightSensor.h"

#include <emscripten.h>

namespace lightsensor {

std::shared_ptr<LuxSource> PageLightSensor::find() {
    if (!EM_ASM_INT({ return Module.quelvaroLight.start(); })) return nullptr;
    return std::make_shared<PageLightSensor>();
}

float PageLightSensor::lux() { return static_cast<float>(EM_ASM_DOUBLE({ return Module.quelvaroLight.lux(); })); }

}  // namespace lightsensor
