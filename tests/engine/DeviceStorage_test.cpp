// Device paths on the host: /sdcard in the data folder, a mounted device
// folder in its own host folder, everything else refused.
#include <gtest/gtest.h>

#include "engine/DeviceStorage.h"

namespace {

TEST(DeviceStorageTest, AMountedFolderAndWhatIsBelowItMapToItsHostFolder) {
    engine::DeviceStorage storage("/data/");
    storage.mount("/sdcard/DCIM/", "/home/ana/Pictures/");
    struct Case {
        const char* device;
        const char* host;
    };
    for (const Case& c : {
             Case{"/sdcard/DCIM/Quelvaro/Screenshot.png", "/home/ana/Pictures/Quelvaro/Screenshot.png"},
             Case{"/sdcard/DCIM", "/home/ana/Pictures"},
             Case{"/sdcard/DCIMS/x.png", "/data/sdcard/DCIMS/x.png"},  // a sibling, not below the mount
             Case{"/sdcard/Download/x.png", "/data/sdcard/Download/x.png"},
             Case{"/data/persistent/x.png", "/data/persistent/x.png"},
             Case{"/sdcard/DCIM/../../etc/passwd", ""},
             Case{"/home/ana/Pictures/x.png", ""},  // host paths are not device paths
             Case{"/etc/passwd", ""},
         })
        EXPECT_EQ(storage.toHost(c.device), c.host) << c.device;
}

}  // namespace
