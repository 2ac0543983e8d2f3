// What `quelvaro --version` prints: the app's version (the project's CMake
// version) on the first line, then the libraries it runs on, at the versions
// in use (the loaded shared library's own where it can tell). Called by
// app/main.cpp.
#pragma once

#include <string>

namespace app {

std::string versionText();

}  // namespace app
