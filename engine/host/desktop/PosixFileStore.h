// The desktop's file store: a replacement is written to a temporary file
// beside its target (mkstemp), synced, renamed over the target, and the
// folder synced so the rename itself lasts.
#pragma once

#include "engine/host/FileStore.h"

namespace engine::host {

class PosixFileStore : public FileStore {
public:
    std::string replace(const std::string& path, std::string_view bytes) override;
    // A writer holds an exclusive lock (flock) on its temporary from creating
    // it to renaming it: a temporary nobody holds that lock on, not changed
    // for a minute, is abandoned. The age covers the moment between creating
    // the file and taking the lock.
    bool isAbandonedTemporary(const std::string& path) override;
    std::string whyNotWritable(const std::string& folder) override;
};

}  // namespace engine::host
