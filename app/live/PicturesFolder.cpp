/*
 * Works out the folder as text and neither creates it nor checks that it exists. picturesFolder()
 * walks its fallbacks in order and reads user-dirs.dirs only when the variable has not answered;
 * an unusable value there counts as none, so the next fallback is tried.
 */
#include "app/live/PicturesFolder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/CheckedFile.h"

namespace app::live {
namespace fs = std::filesystem;

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A value of user-dirs.dirs: "$HOME/Folder" or "/absolute/folder", in double
// quotes, with shell backslash escapes; "" for anything else.
std::string userDirsValue(const std::string& raw, const std::string& home) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return {};
    std::string value;
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        // A backslash just before the closing quote is kept as it is, so the escape never swallows
        // that quote.
        if (raw[i] == '\\' && i + 2 < raw.size()) ++i;
        value += raw[i];
    }
    // substr(5) drops "$HOME": with home /home/u, "$HOME/Bilder" gives /home/u/Bilder. A name like
    // $HOMEX falls through and is refused.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) return home.empty() ? "" : home + value.substr(5);
    if (value.rfind('/', 0) == 0) return value;
    return {};
}

// XDG_PICTURES_DIR of the file, the last line naming it winning as in a shell.
std::string fromUserDirsFile(const fs::path& file, const std::string& home) {
    std::string text;
    engine::readCheckedFile(file, engine::kMegabyte, text);  // none read: no such line
    std::istringstream in(text);
    std::string found;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        line = line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        // A malformed later line does not erase a good earlier one.
        if (std::string value = userDirsValue(line.substr(key.size()), home); !value.empty()) found = value;
    }
    return found;
}

}  // namespace

UserFolders UserFolders::fromEnvironment() {
    return {variable("XDG_PICTURES_DIR"), variable("XDG_CONFIG_HOME"), variable("HOME")};
}

std::string picturesFolder(const UserFolders& user) {
    if (!user.picturesDir.empty()) return user.picturesDir;
    // With neither folder known the path stays empty and the file is not looked for, rather than a
    // user-dirs.dirs in the working directory being read.
    const fs::path config = !user.configHome.empty() ? fs::path(user.configHome)
                            : !user.home.empty()     ? fs::path(user.home) / ".config"
                                                     : fs::path();
    if (!config.empty())
        if (std::string folder = fromUserDirsFile(config / "user-dirs.dirs", user.home); !folder.empty()) return folder;
    if (user.home.empty()) return {};
    return (fs::path(user.home) / "Pictures").string();
}

}  // namespace app::live
