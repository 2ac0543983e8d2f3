/*
 * Replaces files whole through a locked temporary, and tells a dead writer's temporary from a live
 * one by its age and that lock. Failures come back as the system's error text, empty meaning
 * success.
 */
#include "engine/host/desktop/PosixFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace engine::host {
namespace {

// How long a temporary nobody locks must have stood still to count as abandoned.
constexpr std::chrono::seconds kAbandonedAfter{60};

std::string errnoText() { return std::strerror(errno); }

// Writes all of `data` to fd, retrying short writes.
bool writeAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // A signal may interrupt a write before any byte is taken; that is retried, while other
        // errors end the loop with errno intact for the caller.
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // If 4 of 10 bytes were taken, the next write starts at byte 4 with 6 left.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string PosixFileStore::replace(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    // A bare file name has no parent, so "." is used. The temporary shares the target's folder
    // because rename cannot cross file systems.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string temporary =
        (folder / (target.filename().string() + kTemporarySuffix + std::string(kTemporaryRandomChars, 'X'))).string();
    // Overwrites the six X characters in place, so `temporary` now holds the real name.
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return errnoText();
    ::flock(fd, LOCK_EX);  // held until the close: another run sees it being written
    // Synced before the rename, or a crash could leave the new name on incomplete data.
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Read before close, which may change errno.
    std::string failure = ok ? std::string() : errnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errnoText();
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        failure = errnoText();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // Make the rename itself durable.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

bool PosixFileStore::isAbandonedTemporary(const std::string& path) {
    std::error_code ec;
    const auto changed = std::filesystem::last_write_time(path, ec);
    // A file that has vanished or changed 59 seconds ago counts as not abandoned.
    if (ec || std::filesystem::file_time_type::clock::now() - changed < kAbandonedAfter) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // LOCK_NB makes this fail at once, not wait, while a writer holds the lock.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);  // and the lock with it
    return free;
}

std::string PosixFileStore::whyNotWritable(const std::string& folder) {
    std::string probe = folder + "/.write-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace engine::host
