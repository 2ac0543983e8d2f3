// The ambient-light-sensor plug-in as the app reaches it through the engine's
// Java bridge: a class named kClassName with the calls "init" (the current
// activity) and "getLux" (a float, lux). Two sources feed it: a scripted
// reading (the runner's `lux V`) and Linux's ambient light sensor.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/JavaBridge.h"

namespace lightsensor {

constexpr const char* kClassName = "com.quelvaro.lightsensor.LightSensorPlugin";

// Where a reading comes from.
class LuxSource {
public:
    virtual ~LuxSource() = default;
    virtual float lux() = 0;
};

class ScriptedLux : public LuxSource {
public:
    float lux() override { return value_; }
    void set(float v) { value_ = v; }

private:
    float value_ = 0;
};

// Reads /sys/bus/iio/devices/*/in_illuminance* as the kernel documents it:
// in_illuminance_input is lux; otherwise (in_illuminance_raw + offset) × scale.
class IioLux : public LuxSource {
public:
    // The first device with an illuminance channel, if any.
    static std::unique_ptr<IioLux> find(const std::string& root = "/sys/bus/iio/devices");
    float lux() override;
    const std::string& device() const { return device_; }

private:
    explicit IioLux(std::string device) : device_(std::move(device)) {}
    std::string device_;
};

// Registers the plug-in class on the bridge, reading from `source`.
void registerPlugin(engine::JavaBridge& bridge, std::shared_ptr<LuxSource> source);

}  // namespace lightsensor
