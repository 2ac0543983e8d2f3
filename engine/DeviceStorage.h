// The device's file system as the app sees it, kept inside the data folder:
// the external storage "/sdcard/..." lives in <dataDir>/sdcard/..., and the
// app's persistent data folder is <dataDir>/persistent. A device folder can
// be mounted on a host folder instead (a desktop keeps the camera's pictures
// in the user's pictures folder). Paths that would leave these folders
// (anything else absolute, or ".." steps) are refused, so app code never
// touches the host's other folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class DeviceStorage {
public:
    // The data folder is taken as an absolute path without "." or ".."
    // steps ("X/.." and "../d" become the folders they name), so that paths
    // built from it pass the containment check.
    explicit DeviceStorage(std::string dataDir);

    // `dir` made absolute and normal, symbolic links of its existing part
    // resolved, no trailing slash.
    static std::string normalFolder(const std::string& dir);

    const std::string& dataDir() const { return dataDir_; }
    // Keeps the device folder `devicePath` ("/sdcard/DCIM") and everything
    // below it in the host folder `hostDir` rather than in the data folder.
    void mount(std::string devicePath, std::string hostDir);
    std::string persistentDataPath() const;  // a host path
    // The host path for a device path, or "" when the path is refused.
    std::string toHost(const std::string& path) const;
    bool directoryExists(const std::string& path) const;
    // Creates the folder with any missing parents; false if it cannot.
    bool createDirectory(const std::string& path) const;
    // Why no file can be created in the folder (a read-only disk or folder,
    // a refused path), by trying; "" when one can.
    std::string whyNotWritable(const std::string& path) const;

private:
    std::string dataDir_;
    std::vector<std::pair<std::string, std::string>> mounts_;  // device folder, host folder
};

}  // namespace engine
