// The gallery service: saves an image as a picture file and adds it to a
// named album. Encoding and writing run on a worker thread so a photo never
// stalls the frame loop (on a machine without threads, in saveImage itself); the destructor waits for pending writes, so nothing
// is lost when the app quits right after a press.
//
// A picture is whole or absent: it is written under a hidden temporary name
// beside its final one, flushed to the disk, then renamed. A save that fails
// (a full disk, a folder that takes no files, anything thrown while
// encoding) leaves no file and one error for the main thread to log;
// temporaries left by a process killed mid-write are removed the next time a
// picture goes into that folder.
//
// Albums: each picture folder holds an index file ".album-NAME" listing, one
// per line, the file names of that album's pictures in that folder.
// A name that already exists is kept and the new picture gets a numbered name
// beside it ("Screenshot_X.png" → "Screenshot_X_1.png"): two photos taken in
// the same second are both kept.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/DeviceStorage.h"
#include "engine/render/Image.h"

namespace gallery {

class GalleryService {
public:
    // The two system calls that put bytes into files, so that tests can
    // stand in a disk that fills up or a folder that takes no files. They
    // behave as open(2) and write(2): -1 with errno set on failure.
    struct FileCalls {
        std::function<int(const char* path, int flags, mode_t mode)> open;
        std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
        static FileCalls system();
    };

    explicit GalleryService(engine::DeviceStorage storage, FileCalls calls = FileCalls::system());
    ~GalleryService();
    GalleryService(const GalleryService&) = delete;
    GalleryService& operator=(const GalleryService&) = delete;

    // `fileName` is a device path ("/sdcard/DCIM/...") or a path inside the
    // data folder, used unchanged; ".png" names are encoded as PNG.
    void saveImage(engine::Image image, std::string album, std::string fileName);
    // Blocks until every pending save has been written or has failed.
    void waitIdle();
    // Errors of finished saves, in the order the saves were asked for, for
    // the main thread to log: "gallery: cannot save FILE: why".
    std::vector<std::string> takeErrors();
    // Host paths of every picture written so far, in order.
    std::vector<std::string> written() const;
    std::size_t writtenCount() const;

private:
    struct Job {
        engine::Image image;
        std::string album;
        std::string fileName;
    };
    void run();
    void write(Job& job);
    void writeCaught(Job& job);
    void fail(const Job& job, const std::string& why);
    // Writes `bytes` as the file `path`, whole or not at all; "" or the reason.
    std::string writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes);
    std::string writeAll(int fd, const void* data, std::size_t size);
    std::string appendToIndex(const std::string& indexPath, const std::string& line);
    void removeLeftovers(const std::string& folder);

    engine::DeviceStorage storage_;
    FileCalls calls_;
    std::set<std::string> swept_;  // folders cleared of leftovers (worker only)
    std::uint64_t temporaries_ = 0;  // numbers this process's temporary names (worker only)
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<std::string> errors_;
    std::vector<std::string> written_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace gallery
