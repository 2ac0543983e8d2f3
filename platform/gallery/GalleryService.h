// The gallery service: saves an image as a picture file and adds it to a
// named album. Encoding and writing run on a worker thread so a photo never
// stalls the frame loop; the destructor waits for pending writes, so nothing
// is lost when the app quits right after a press.
//
// Albums: each picture folder holds an index file ".album-NAME" listing, one
// per line, the file names of that album's pictures in that folder.
// A name that already exists is kept and the new picture gets a numbered name
// beside it ("Screenshot_X.png" → "Screenshot_X_1.png"): two photos taken in
// the same second are both kept.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/DeviceStorage.h"
#include "engine/render/Image.h"

namespace gallery {

class GalleryService {
public:
    explicit GalleryService(engine::DeviceStorage storage);
    ~GalleryService();
    GalleryService(const GalleryService&) = delete;
    GalleryService& operator=(const GalleryService&) = delete;

    // `fileName` is a device path ("/sdcard/DCIM/...") or a path inside the
    // data folder, used unchanged; ".png" names are encoded as PNG.
    void saveImage(engine::Image image, std::string album, std::string fileName);
    // Blocks until every pending save has been written.
    void waitIdle();
    // Errors of finished saves, for the main thread to log.
    std::vector<std::string> takeErrors();
    // Host paths of every picture written so far, in order.
    std::vector<std::string> written() const;

private:
    struct Job {
        engine::Image image;
        std::string album;
        std::string fileName;
    };
    void run();
    void write(Job& job);

    engine::DeviceStorage storage_;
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
