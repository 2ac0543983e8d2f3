/*
 * Saves images as PNG files in the device storage, one at a time and in the order asked.
 * saveImage() queues a job, and the worker thread encodes it, writes a temporary file, renames it
 * and adds its name to the album's index. Without threads the same steps run inside saveImage().
 * The mutex guards the queue, the two flags and the result lists, while the file work runs outside
 * it. Failures do not reach the caller as exceptions from the write; they are collected as texts
 * for takeErrors().
 */
#include "platform/gallery/GalleryService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/host/EngineHost.h"
#include "engine/render/PngFile.h"

namespace gallery {
namespace fs = std::filesystem;

namespace {

// Temporary names: ".NAME.part-PID-N" beside the picture NAME.
constexpr const char* kPartMark = ".part-";

// ".a.png.part-71-1" matches, while the index ".album-Trip" does not. The process id is not
// compared, so parts left by earlier runs match too.
bool isLeftoverPart(const std::string& fileName) {
    return fileName.size() > 1 && fileName[0] == '.' && fileName.find(kPartMark) != std::string::npos;
}

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

// The system's open() is variadic, so a lambda gives it the fixed three-argument form.
GalleryService::FileCalls GalleryService::FileCalls::system() {
    return {[](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
            [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }};
}

// The thread starts in the body, when the members run() uses have all been built, whatever their
// order in the class.
GalleryService::GalleryService(engine::DeviceStorage storage, FileCalls calls)
    : storage_(std::move(storage)), calls_(std::move(calls)) {
    // A machine without threads (a page) writes each photo as it is asked for.
    if (engine::host::current().hasThreads) worker_ = std::thread([this] { run(); });
}

// Waits for queued photos first, so destroying the service does not drop them.
GalleryService::~GalleryService() {
    waitIdle();
    if (!worker_.joinable()) return;
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void GalleryService::saveImage(engine::Image image, std::string album, std::string fileName) {
    if (!worker_.joinable()) {
        Job job{std::move(image), std::move(album), std::move(fileName)};
        writeCaught(job);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(image), std::move(album), std::move(fileName)});
    }
    wake_.notify_one();
}

void GalleryService::waitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the job being written has already been taken out of it, and
    // only busy_ still shows it.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

std::vector<std::string> GalleryService::takeErrors() {
    std::lock_guard lock(mutex_);
    // Empties the list, so each error is handed out once.
    return std::exchange(errors_, {});
}

std::size_t GalleryService::writtenCount() const {
    std::lock_guard lock(mutex_);
    return written_.size();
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
        // Writing needs the lock released: write() and fail() take the same mutex themselves, and
        // saveImage() must not wait for the disk.
        lock.unlock();
        writeCaught(job);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

// Whatever a save throws (no memory for the encoder, a failing stand-in) is
// that save's error; the worker goes on with the next.
void GalleryService::writeCaught(Job& job) {
    try {
        write(job);
    } catch (const std::exception& e) {
        fail(job, e.what());
    } catch (...) {
        fail(job, "unknown error");
    }
}

// Takes the mutex, so callers must not hold it.
void GalleryService::fail(const Job& job, const std::string& why) {
    std::lock_guard lock(mutex_);
    errors_.push_back("gallery: cannot save " + job.fileName + ": " + why);
}

// With a.png and a_1.png present, the new picture becomes a_2.png: the number is always added to
// the requested stem, not to the last name tried.
void GalleryService::write(Job& job) {
    // The album name becomes part of the index file's name, so a separator in it would point to
    // another folder.
    if (job.album.empty() || job.album.find_first_of("/\\") != std::string::npos || job.album == "..")
        return fail(job, "bad album name '" + job.album + "'");
    const std::string host = storage_.toHost(job.fileName);
    if (host.empty()) return fail(job, "the path is outside the device storage");
    fs::path path(host);
    // The comparison is case-sensitive: "a.PNG" is refused.
    if (path.extension() != ".png") return fail(job, "only .png pictures are supported");
    const fs::path folder = path.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(job, "cannot make the folder " + folder.string() + ": " + ec.message());
    removeLeftovers(folder.string());

    std::vector<std::uint8_t> png;
    if (std::string error = engine::PngFile::encode(job.image, png); !error.empty()) return fail(job, error);
    job.image = {};  // the pixels are not needed any more

    // Keep an existing picture: number the new one.
    for (int n = 1; fs::exists(path, ec); ++n)
        path = folder / (fs::path(host).stem().string() + "_" + std::to_string(n) + ".png");
    if (std::string error = writeWhole(path.string(), png); !error.empty()) return fail(job, error);
    {
        std::lock_guard lock(mutex_);
        written_.push_back(path.string());
    }
    // The picture is already in place and counted as written, so a failing index adds an error but
    // does not undo the save.
    const fs::path index = folder / (".album-" + job.album);
    if (std::string error = appendToIndex(index.string(), path.filename().string() + "\n"); !error.empty())
        fail(job, "the picture is saved, but the album index " + index.string() + " is not: " + error);
}

// Returns an empty string on success. One write may take only part of the data: if 4 of 10 bytes
// go out, the next call starts at byte 4 and asks for 6.
std::string GalleryService::writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = calls_.write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoText(errno);
        }
        // Without this exit, a call that keeps taking nothing would loop forever.
        if (n == 0) return "the disk took no more bytes";
        done += static_cast<std::size_t>(n);
    }
    return {};
}

// The temporary sits in the target's own folder because a rename cannot cross file systems, and
// readers see the final name only once the data is complete.
std::string GalleryService::writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path target(path);
    const std::string prefix = (target.parent_path() / ("." + target.filename().string() + kPartMark)).string() +
                               std::to_string(::getpid()) + "-";
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name that exists, so a taken number moves on to the next; any other error
    // ends the save.
    while (fd < 0) {
        temporary = prefix + std::to_string(++temporaries_);
        fd = calls_.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return errnoText(errno);
    }
    // Until the rename, any way out (an error, an exception) closes and
    // removes the temporary.
    struct Temporary {
        int fd;
        const std::string& name;
        bool kept = false;
        ~Temporary() {
            if (fd >= 0) ::close(fd);
            if (!kept) ::unlink(name.c_str());
        }
    } guard{fd, temporary};
    if (std::string error = writeAll(fd, bytes.data(), bytes.size()); !error.empty()) return error;
    // Flushed before the rename, so that after a crash the final name holds
    // the whole picture or does not exist.
    if (::fsync(fd) != 0) return errnoText(errno);
    // Cleared before the close, so the guard does not close the descriptor a second time, even
    // when close() reports an error.
    guard.fd = -1;
    if (::close(fd) != 0) return errnoText(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return errnoText(errno);
    guard.kept = true;
    // Make the rename itself durable; a failure here loses nothing written.
    if (int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// O_APPEND adds the line after those of earlier pictures, and the first picture of an album
// creates the file.
std::string GalleryService::appendToIndex(const std::string& indexPath, const std::string& line) {
    const int fd = calls_.open(indexPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return errnoText(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    return writeAll(fd, line.data(), line.size());
}

// Sweeps a folder only once per service, before the service's first temporary there, so it cannot
// remove its own. Errors are ignored because a leftover does not hinder the save.
void GalleryService::removeLeftovers(const std::string& folder) {
    if (!swept_.insert(folder).second) return;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isLeftoverPart(it->path().filename().string())) continue;
        std::error_code removed;
        fs::remove(it->path(), removed);
    }
}

}  // namespace gallery
