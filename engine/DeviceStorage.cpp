#include "engine/DeviceStorage.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {
bool hasParentStep(const std::string& path) {
    for (const auto& part : fs::path(path))
        if (part == "..") return true;
    return false;
}
}  // namespace

DeviceStorage::DeviceStorage(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) dataDir_ = ".";
    while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
}

std::string DeviceStorage::persistentDataPath() const { return dataDir_ + "/persistent"; }

std::string DeviceStorage::toHost(const std::string& path) const {
    if (path.empty() || hasParentStep(path)) return {};
    const std::string sdcard = "/sdcard";
    if (path == sdcard || path.rfind(sdcard + "/", 0) == 0) return dataDir_ + path;
    const std::string& root = dataDir_;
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
    return fs::is_directory(host, ec);
}

}  // namespace engine
