// Temporary files written beside a file and renamed over it: whether one
// left in the folder is abandoned (its writer was killed) or still being
// written by a live process, which several runs on one data folder do.
// Only an abandoned one may be removed. Defined in the header, so that the
// label recogniser (which links no engine) uses it too.
#pragma once

#include <signal.h>
#include <sys/file.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

// True when no process of that id runs (an id in a name written by it).
inline bool processIsGone(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A writer holds an exclusive lock on its temporary from creating it to
// renaming it; a file nobody holds that lock on, not changed for
// `quietFor`, is abandoned. The age covers the moment between creating the
// file and taking the lock.
inline bool isAbandonedTemporary(const std::filesystem::path& file,
                                 std::chrono::seconds quietFor = std::chrono::seconds(60)) {
    std::error_code ec;
    const auto changed = std::filesystem::last_write_time(file, ec);
    if (ec || std::filesystem::file_time_type::clock::now() - changed < quietFor) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);  // and the lock with it
    return free;
}

// Takes the writer's lock on a temporary just made (see above).
inline void holdTemporary(int fd) { ::flock(fd, LOCK_EX); }

}  // namespace engine
