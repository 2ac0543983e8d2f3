// How files that must survive a crash or a reload are written: the stored
// settings and the device storage's checks go through it, so the engine
// names no system call of its own.
//
// The desktop's store writes a temporary file beside the target, syncs it,
// renames it over the target and syncs the folder. A browser's store writes
// to the in-memory file system synchronously (the same temporary and rename,
// so a reader never sees half a file) and makes the writes survive a reload
// in persist(), which may finish later (IndexedDB is asynchronous): writes
// are never lost by a page that lives on, and one made a moment before the
// tab closes may be.
//
// One store a process (EngineHost::files), shared; every call may come
// from any thread, and none blocks longer than its own write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::host {

// The temporary a replace() writes beside FILE is FILE + kTemporarySuffix +
// six random characters; one a crash left behind may be removed by whoever
// owns FILE (the stored settings do it at load), once isAbandonedTemporary()
// says no live process is still writing it (several runs may share a folder).
inline constexpr const char* kTemporarySuffix = ".tmp-";
inline constexpr std::size_t kTemporaryRandomChars = 6;

class FileStore {
public:
    virtual ~FileStore() = default;

    // Replaces the file at `path` (its folder exists) by `bytes` in one step:
    // a reader, or a run killed half-way, sees the old file or the new whole.
    // Returns "" on success, else why not in the system's words ("No space
    // left on device"); the old file is then untouched and no temporary stays.
    virtual std::string replace(const std::string& path, std::string_view bytes) = 0;

    // Whether the temporary at `path`, found beside a file, was left by a
    // writer that is gone (killed half-way) rather than being written by a
    // live process at this moment; only an abandoned one may be removed.
    virtual bool isAbandonedTemporary(const std::string& path) = 0;

    // Why no file can be created in the folder `folder` (a read-only disk or
    // folder), found by trying; "" when one can.
    virtual std::string whyNotWritable(const std::string& folder) = 0;

    // Makes every write so far survive the process (a browser copies its
    // in-memory files to lasting storage, in the background). The desktop's
    // writes are lasting already: nothing to do.
    virtual void persist() {}
};

}  // namespace engine::host
