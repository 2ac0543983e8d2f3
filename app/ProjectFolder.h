// Where the app's data (scenes/, assets/, scripts/, the demo clip) is found.
// An installed app keeps it in share/quelvaro beside its bin folder
// (/usr/bin/quelvaro reads /usr/share/quelvaro); the build tree has the same
// layout (build/share/quelvaro links to the source folders), so the binary
// carries no build path and runs the same from either place. Used by the
// runner, the live app and the command lines.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// The data folder of an executable at `executable`: share/quelvaro beside
// the folder it lives in.
std::filesystem::path dataFolderBeside(const std::filesystem::path& executable);

// $QUELVARO_SOURCE_DIR, else dataFolderBeside(this executable), else ".".
std::string projectSourceDir();

}  // namespace app
