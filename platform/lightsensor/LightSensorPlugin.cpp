/*
 * Answers bridge calls by method name, taking the light reading from a shared LuxSource. IioLux is
 * the source backed by the kernel's sensor files: find() picks a device folder, and lux() reads
 * its files afresh on every call, so nothing is cached.
 */
#include "platform/lightsensor/LightSensorPlugin.h"

#include <filesystem>
#include <fstream>

namespace lightsensor {
namespace fs = std::filesystem;

namespace {

// A missing file and one that does not start with a number both give nullopt, so callers need a
// single fallback.
std::optional<double> readNumber(const fs::path& file) {
    std::ifstream in(file);
    double v = 0;
    if (in >> v) return v;
    return std::nullopt;
}

class Plugin : public engine::JavaObject {
public:
    explicit Plugin(std::shared_ptr<LuxSource> source) : source_(std::move(source)) {}
    engine::JavaValue call(const std::string& name, const std::vector<engine::JavaValue>& args) override {
        if (name == "init") {
            // init without arguments stores a null activity; getLux does not depend on init having
            // run.
            activity_ = args.empty() ? nullptr : args[0].object;
            return {};
        }
        if (name == "getLux") return {source_->lux(), nullptr};
        throw engine::JavaException("NoSuchMethodError: LightSensorPlugin." + name);
    }

private:
    std::shared_ptr<LuxSource> source_;
    engine::JavaRef activity_;
};

}  // namespace

// Returns null when the root is no folder or no device has a listed file. Directory order is
// unspecified, so with several sensors the choice may vary.
std::unique_ptr<IioLux> IioLux::find(const std::string& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return nullptr;
    for (const auto& dev : fs::directory_iterator(root, ec)) {
        for (const char* name : {"in_illuminance_input", "in_illuminance_raw", "in_illuminance0_input",
                                 "in_illuminance0_raw"}) {
            if (fs::exists(dev.path() / name, ec)) return std::unique_ptr<IioLux>(new IioLux(dev.path().string()));
        }
    }
    return nullptr;
}

float IioLux::lux() {
    fs::path dev(device_);
    for (const char* input : {"in_illuminance_input", "in_illuminance0_input"})
        if (auto v = readNumber(dev / input)) return static_cast<float>(*v);
    // Raw 200 with offset 10 and scale 0.5 gives 105. A missing scale counts as 1 and a missing
    // offset as 0.
    for (const char* prefix : {"in_illuminance", "in_illuminance0"}) {
        std::string p(prefix);
        auto raw = readNumber(dev / (p + "_raw"));
        if (!raw) continue;
        double scale = readNumber(dev / (p + "_scale")).value_or(1.0);
        double offset = readNumber(dev / (p + "_offset")).value_or(0.0);
        return static_cast<float>((*raw + offset) * scale);
    }
    // No readable channel gives 0, which callers cannot tell from darkness.
    return 0;
}

void registerPlugin(engine::JavaBridge& bridge, std::shared_ptr<LuxSource> source) {
    // The factory holds its own reference to the source, so every plug-in object it makes shares
    // that source.
    bridge.registerClass(kClassName, [source] { return std::make_shared<Plugin>(source); });
}

}  // namespace lightsensor
