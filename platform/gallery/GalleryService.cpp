#include "platform/gallery/GalleryService.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/render/PngFile.h"

namespace gallery {
namespace fs = std::filesystem;

GalleryService::GalleryService(engine::DeviceStorage storage)
    : storage_(std::move(storage)), worker_([this] { run(); }) {}

GalleryService::~GalleryService() {
    waitIdle();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void GalleryService::saveImage(engine::Image image, std::string album, std::string fileName) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(image), std::move(album), std::move(fileName)});
    }
    wake_.notify_one();
}

void GalleryService::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::vector<std::string> GalleryService::takeErrors() {
    std::lock_guard lock(mutex_);
    return std::exchange(errors_, {});
}

std::vector<std::string> GalleryService::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void GalleryService::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // quit with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        write(job);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void GalleryService::write(Job& job) {
    auto fail = [&](const std::string& why) {
        std::lock_guard lock(mutex_);
        errors_.push_back("gallery: cannot save " + job.fileName + ": " + why);
    };
    if (job.album.empty() || job.album.find_first_of("/\\") != std::string::npos || job.album == "..")
        return fail("bad album name '" + job.album + "'");
    std::string host = storage_.toHost(job.fileName);
    if (host.empty()) return fail("the path is outside the device storage");
    fs::path path(host);
    if (path.extension() != ".png") return fail("only .png pictures are supported");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Keep an existing picture: number the new one.
    for (int n = 1; fs::exists(path, ec); ++n)
        path = fs::path(host).parent_path() / (fs::path(host).stem().string() + "_" + std::to_string(n) + ".png");
    std::string error = engine::PngFile::save(path.string(), job.image);
    if (!error.empty()) return fail(error);
    std::ofstream index(path.parent_path() / (".album-" + job.album), std::ios::app);
    index << path.filename().string() << '\n';
    if (!index) return fail("cannot update the album index of " + job.album);
    std::lock_guard lock(mutex_);
    written_.push_back(path.string());
}

}  // namespace gallery
