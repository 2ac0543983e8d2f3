// The browser's file store: files live in the module's in-memory file
// system, under a folder the page mounts on IndexedDB. A replacement is
// written to a temporary beside its target and renamed over it (a reader
// never sees half a file); persist() copies the folder's changes to
// IndexedDB in the background, one copy at a time, and once more if
// writes came while one ran.
#pragma once

#include "engine/host/FileStore.h"

namespace engine::host {

class WebFileStore : public FileStore {
public:
    std::string replace(const std::string& path, std::string_view bytes) override;
    // The page cannot tell a temporary another of its threads is writing
    // from one a closed tab left: none is taken for abandoned, so none is
    // removed (a leftover costs a few kilobytes; a removed write, a setting).
    bool isAbandonedTemporary(const std::string& path) override;
    std::string whyNotWritable(const std::string& folder) override;
    void persist() override;
};

}  // namespace engine::host
