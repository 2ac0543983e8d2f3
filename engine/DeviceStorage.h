// The device's file system as the app sees it, kept inside the data folder:
// the external storage "/sdcard/..." lives in <dataDir>/sdcard/..., and the
// app's persistent data folder is <dataDir>/persistent. Paths that would leave
// the data folder (anything else absolute, or ".." steps) are refused, so app
// code never touches the host's own folders.
#pragma once

#include <string>

namespace engine {

class DeviceStorage {
public:
    explicit DeviceStorage(std::string dataDir);

    const std::string& dataDir() const { return dataDir_; }
    std::string persistentDataPath() const;  // a host path
    // The host path for a device path, or "" when the path is refused.
    std::string toHost(const std::string& path) const;
    bool directoryExists(const std::string& path) const;
    // Creates the folder with any missing parents; false if it cannot.
    bool createDirectory(const std::string& path) const;

private:
    std::string dataDir_;
};

}  // namespace engine
