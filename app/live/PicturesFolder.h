// The user's pictures folder, where the live app's photo album goes on a
// desktop: $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the user-dirs.dirs
// file ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs),
// else ~/Pictures. Called by the live loop when it picks its data folder.
#pragma once

#include <string>

namespace app::live {

// The environment the choice reads; empty strings for unset variables.
struct UserFolders {
    std::string picturesDir;  // $XDG_PICTURES_DIR
    std::string configHome;   // $XDG_CONFIG_HOME
    std::string home;         // $HOME
    static UserFolders fromEnvironment();
};

// "" when there is no home to put it in (and no variable names one).
std::string picturesFolder(const UserFolders& user);

}  // namespace app::live
