// A page starts no programs: the desktop's way of opening a web address
// (spawning xdg-open) fails here with ENOSYS, and the page's host opens
// addresses in a new tab instead. Emscripten's C library declares
// posix_spawnp but has no definition.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
