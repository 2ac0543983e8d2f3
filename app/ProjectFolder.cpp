/*
 * Finds the data folder from an environment variable or from where the running binary lies, so the
 * working directory matters only for the last resort, ".".
 */
#include "app/ProjectFolder.h"

#include <cstdlib>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

fs::path dataFolderBeside(const fs::path& executable) {
    return executable.parent_path().parent_path() / "share" / "quelvaro";
}

std::string projectSourceDir() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("QUELVARO_SOURCE_DIR"); env && *env) return env;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return dataFolderBeside(self).string();
}

}  // namespace app
