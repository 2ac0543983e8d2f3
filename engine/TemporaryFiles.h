// Temporary files written beside a file and renamed over it, named by the
// process that writes them: whether that process is gone, which makes one
// left in the folder abandoned (its writer was killed) rather than still
// being written, as several runs on one data folder do. Only an abandoned
// one may be removed. Defined in the header, so that the label recogniser
// (which links no engine) uses it too. (The stored settings' temporaries
// are told apart by the host's file store instead.)
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>

namespace engine {

// True when no process of that id runs (an id in a name written by it).
inline bool processIsGone(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace engine
