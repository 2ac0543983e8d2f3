#include "engine/DeviceStorage.h"

#include <filesystem>
#include <system_error>

#include "engine/host/EngineHost.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
bool hasParentStep(const std::string& path) {
    // Compares whole path steps, so a name such as "a..b" passes while "a/../b" does not.
    for (const auto& part : fs::path(path))
        if (part == "..") return true;
    return false;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isWithin(const std::string& path, const std::string& folder) {
    // The added slash keeps "/sdcard/DCIM2" from counting as inside "/sdcard/DCIM".
    return path == folder || path.rfind(folder + "/", 0) == 0;
}
}  // namespace

DeviceStorage::DeviceStorage(std::string dataDir) : dataDir_(normalFolder(dataDir)) {}

std::string DeviceStorage::normalFolder(const std::string& dir) {
    const fs::path given(dir.empty() ? std::string(".") : dir);
    std::error_code ec;
    fs::path normal = fs::weakly_canonical(fs::absolute(given, ec), ec);
    // If links cannot be resolved, for example for lack of permission, the path is still made
    // absolute and its dot steps are removed by text alone.
    if (ec) normal = fs::absolute(given, ec).lexically_normal();
    std::string out = normal.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

void DeviceStorage::mount(std::string devicePath, std::string hostDir) {
    mounts_.emplace_back(withoutTrailingSlashes(std::move(devicePath)), withoutTrailingSlashes(std::move(hostDir)));
}

std::string DeviceStorage::persistentDataPath() const { return dataDir_ + "/persistent"; }

std::string DeviceStorage::toHost(const std::string& path) const {
    if (path.empty() || hasParentStep(path)) return {};
    // Mounts come before the general "/sdcard" rule, and the first match wins in mounting order.
    // With "/sdcard/DCIM" mounted on "/home/me/Pictures", "/sdcard/DCIM/a.jpg" becomes
    // "/home/me/Pictures/a.jpg".
    for (const auto& [device, host] : mounts_)
        if (isWithin(path, device)) return host + path.substr(device.size());
    const std::string sdcard = "/sdcard";
    if (path == sdcard || path.rfind(sdcard + "/", 0) == 0) return dataDir_ + path;
    const std::string& root = dataDir_;
    // A host path already inside the data folder passes unchanged, so paths built from
    // persistentDataPath() work here too.
    if (path == root || path.rfind(root + "/", 0) == 0) return path;
    return {};
}

bool DeviceStorage::directoryExists(const std::string& path) const {
    std::string host = toHost(path);
    std::error_code ec;
    return !host.empty() && fs::is_directory(host, ec);
}

bool DeviceStorage::createDirectory(const std::string& path) const {
    std::string host = toHost(path);
    if (host.empty()) return false;
    std::error_code ec;
    fs::create_directories(host, ec);
    // Asks for the final state because create_directories also returns false when the folder was
    // already there.
    return fs::is_directory(host, ec);
}

std::string DeviceStorage::whyNotWritable(const std::string& path) const {
    std::string host = toHost(path);
    if (host.empty()) return "the path is outside the device storage";
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    return engine::host::current().files->whyNotWritable(host);
}

}  // namespace engine
