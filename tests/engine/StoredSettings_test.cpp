#include "engine/StoredSettings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "stored-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = (folder / "persistent" / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    StoredSettings open() {
        return StoredSettings(file, [this](const std::string& text) { errors.push_back(text); });
    }

    void writeFile(const std::string& content) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    std::string readFile() {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string file;
    std::vector<std::string> errors;
};

TEST_F(StoredSettingsTest, ValuesSurviveARestart) {
    {
        auto settings = open();
        EXPECT_FALSE(settings.hasKey("tutorial"));
        EXPECT_EQ(settings.getInt("tutorial", 7), 7);  // missing file: defaults, no error
        settings.setInt("tutorial", 1);
        settings.setInt("lowest", -2147483647 - 1);
        settings.setFloat("volume", 0.1f);
        settings.setString("language", "español");
        settings.setString("gone", "x");
        settings.deleteKey("gone");
        settings.setString("bytes", "bad \xFF");
        EXPECT_EQ(settings.getString("bytes"), "bad \xFF");  // kept as given in memory
    }
    EXPECT_TRUE(fs::exists(file));  // parent folder created on the first store
    auto settings = open();
    EXPECT_EQ(settings.getInt("tutorial"), 1);
    EXPECT_EQ(settings.getInt("lowest"), -2147483647 - 1);
    EXPECT_EQ(settings.getFloat("volume"), 0.1f);
    EXPECT_EQ(settings.getString("language"), "español");
    EXPECT_EQ(settings.getString("bytes"), "bad \xEF\xBF\xBD");  // stored as valid UTF-8
    EXPECT_FALSE(settings.hasKey("gone"));
    // A key holds one type: asking for another gives the default.
    EXPECT_EQ(settings.getFloat("tutorial", 2.5f), 2.5f);
    EXPECT_EQ(settings.getString("volume", "none"), "none");
    EXPECT_TRUE(errors.empty()) << errors.front();
    // No temporary files are left beside the settings.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(StoredSettingsTest, CorruptedFileGivesDefaultsAndIsKeptUntilAStore) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string broken[] = {
        "not json at all",
        "",
        "{\"int\": {\"tutorial\": 1",              // truncated
        "[1, 2]",                                  // not an object
        "{\"int\": {\"tutorial\": \"one\"}}",      // wrong value type
        "{\"int\": {\"tutorial\": 99999999999}}",  // out of 32-bit range
        "{\"float\": {\"volume\": 1e300}}",        // out of float range
        "{\"colour\": {}}",                        // unknown section
        "{\"string\": []}",                        // section of the wrong kind
        "{\"int\": {\"primeravez\": 1e309}}",       // beyond the range of a double
        "{\"float\": {\"volume\": -1e309}}",
        "{\"int\": {\"tutorial\": 18446744073709551615}}",  // unsigned, would wrap to -1
        "{\"int\": " + deep + "}",                // nested far too deep
    };
    for (const std::string& content : broken) {
        SCOPED_TRACE(content.substr(0, 60));
        errors.clear();
        writeFile(content);
        auto settings = open();
        EXPECT_EQ(settings.getInt("tutorial", 5), 5);
        EXPECT_FALSE(settings.hasKey("volume"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
        EXPECT_EQ(readFile(), content);  // untouched by loading and reading

        settings.setInt("tutorial", 2);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(open().getInt("tutorial"), 2);
    }
}

TEST_F(StoredSettingsTest, TemporariesLeftByAKilledWriteGoAtTheNextOpen) {
    writeFile("{\"int\": {\"primeravez\": 1}}");
    const fs::path dir = fs::path(file).parent_path();
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const char* name : {"settings.json.tmp-a1B2c3", "settings.json.tmp-ZZZZZZ", "settings.json.tmp-live00"}) {
        std::ofstream(dir / name) << "{\"int";
        fs::last_write_time(dir / name, longAgo);
    }
    // Not ours: kept.
    for (const char* name : {"settings.json.tmp-toolong", "notes.tmp-abcdef"}) std::ofstream(dir / name) << "keep";
    // Another run's write in progress: just made, or held by its writer however old.
    std::ofstream(dir / "settings.json.tmp-fresh0") << "{\"int";
    const int live = ::open((dir / "settings.json.tmp-live00").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ::flock(live, LOCK_EX);  // as the desktop file store holds the temporary it writes
    auto settings = open();
    ::close(live);
    EXPECT_EQ(settings.getInt("primeravez"), 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.tmp-abcdef", "settings.json", "settings.json.tmp-fresh0",
                                              "settings.json.tmp-live00", "settings.json.tmp-toolong"}));
    EXPECT_TRUE(errors.empty());
}

// A settings file that is no file (a pipe, a link to /dev/zero): defaults and
// one error naming it, never a hang or a read without end.
TEST_F(StoredSettingsTest, ASettingsFileThatIsNoFileGivesDefaults) {
    fs::create_directories(fs::path(file).parent_path());
    for (int kind = 0; kind < 2; ++kind) {
        errors.clear();
        fs::remove(file);
        if (kind == 0) ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else fs::create_symlink("/dev/zero", file);
        auto settings = open();
        EXPECT_EQ(settings.getInt("tutorial", 5), 5);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(kind == 0 ? "is a pipe, not a file" : "is a device, not a file"), std::string::npos)
            << errors[0];
    }
}

TEST_F(StoredSettingsTest, UnwritableFolderKeepsValueInMemoryAndReports) {
    // The settings folder's place is taken by a plain file, so nothing can be created there.
    fs::create_directories(folder);
    std::ofstream(folder / "persistent") << "in the way";
    auto settings = open();
    settings.setString("language", "en");
    EXPECT_EQ(settings.getString("language"), "en");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
}

}  // namespace
