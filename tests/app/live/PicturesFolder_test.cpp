// Where the live app's photo album goes: the pictures-folder variable, else
// the user-dirs.dirs file of the config folder, else ~/Pictures.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/live/PicturesFolder.h"

namespace fs = std::filesystem;
using app::live::picturesFolder;
using app::live::UserFolders;

namespace {

// Checks how picturesFolder chooses between its sources, using real files below a home folder made
// for this process. Each test writes the user-dirs.dirs text it needs through userDirs, then
// passes three strings in a fixed order: the pictures variable, the config folder and the home
// folder. An empty string stands for a variable that is not set, so the process environment plays
// no part.
struct PicturesFolderTest : ::testing::Test {
    fs::path home = fs::temp_directory_path() / ("pictures_folder_test_" + std::to_string(::getpid()));
    PicturesFolderTest() {
        fs::remove_all(home);
        fs::create_directories(home / ".config");
    }
    ~PicturesFolderTest() override { fs::remove_all(home); }
    void userDirs(const fs::path& folder, const std::string& text) {
        fs::create_directories(folder);
        // The stream is a temporary, so the text is flushed and closed when this statement ends,
        // before picturesFolder reads it. Opening truncates, so a second call replaces the earlier
        // text.
        std::ofstream(folder / "user-dirs.dirs") << text;
    }
};

TEST_F(PicturesFolderTest, TheVariableWinsOverTheFileAndTheDefault) {
    userDirs(home / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(picturesFolder({"/media/photos", "", home.string()}), "/media/photos");
}

TEST_F(PicturesFolderTest, TheFileNamesTheFolderUnderHomeOrAnywhere) {
    struct Case {
        const char* text;
        std::string expected;
    };
    const std::string h = home.string();
    for (const Case& c : {
             // When the entry is given twice the later line wins: Old then New gives New. Leading
             // blanks, trailing blanks and a carriage return around the entry are ignored.
             Case{"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", h + "/Bilder"},
             Case{"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "  XDG_PICTURES_DIR=\"/srv/fotos\"  \r\n",
                  "/srv/fotos"},
             Case{"XDG_PICTURES_DIR=\"$HOME/Mis \\\"fotos\\\"\"\n", h + "/Mis \"fotos\""},
             Case{"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", h + "/New"},
             Case{"XDG_PICTURES_DIR=\"$HOME\"\n", h},
             // Neither "$HOME/..." nor absolute, or not quoted: the default.
             Case{"XDG_PICTURES_DIR=\"Pictures\"\n", h + "/Pictures"},
             Case{"XDG_PICTURES_DIR=$HOME/Bilder\n", h + "/Pictures"},
             Case{"#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", h + "/Pictures"},
         }) {
        userDirs(home / ".config", c.text);
        EXPECT_EQ(picturesFolder({"", "", h}), c.expected) << c.text;
    }
}

TEST_F(PicturesFolderTest, TheConfigFolderVariableIsWhereTheFileIs) {
    userDirs(home / ".config", "XDG_PICTURES_DIR=\"$HOME/NotThis\"\n");
    userDirs(home / "elsewhere", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(picturesFolder({"", (home / "elsewhere").string(), home.string()}), (home / "Bilder").string());
}

TEST_F(PicturesFolderTest, WithoutVariableOrFileItIsPicturesInHome) {
    EXPECT_EQ(picturesFolder({"", "", home.string()}), (home / "Pictures").string());
    // Without a home there is nothing to put Pictures under, so the answer is empty and not a
    // relative path.
    EXPECT_EQ(picturesFolder({"", "", ""}), "");
}

}  // namespace
#endif
