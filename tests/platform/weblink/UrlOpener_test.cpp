/*
 * Checks which addresses UrlOpener hands to xdg-open and what it reports when it refuses one. Most
 * tests pass in a lambda as the launcher, so an accepted address ends up as a recorded argument
 * vector and no browser starts. The last test calls spawnDetached directly and does start a real
 * program. A failure comes back as a false result plus text in the caller's error string.
 */
#include "platform/weblink/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using weblink::UrlOpener;

class UrlOpenerTest : public ::testing::Test {
protected:
    // The lambda reaches launches through this, and launches is declared later and so constructed
    // after opener. The launcher must therefore not run before the fixture is fully built.
    UrlOpener opener{[this](const std::vector<std::string>& argv, std::string&) {
        launches.push_back(argv);
        return true;
    }};
    std::vector<std::vector<std::string>> launches;
};

TEST_F(UrlOpenerTest, WebAddressesGoToXdgOpenAsOneArgument) {
    const char* accepted[] = {
        "https://quelvaro.example/wines?id=3&lang=es#top",
        "http://example.com",
        "HTTPS://Example.COM/Path",
        "http://localhost:8080/",
        "http://user@example.com/",
        "http://[::1]:443/x",
        "https://example.com/a;b$(rm%20-rf)`x`'q'",  // shell characters mean nothing without a shell
    };
    for (const char* url : accepted) {
        std::string error;
        EXPECT_TRUE(opener.open(url, error)) << url << ": " << error;
        // Stops the test before back() is called on an empty vector, which would be undefined
        // behaviour.
        ASSERT_FALSE(launches.empty());
        EXPECT_EQ(launches.back(), (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST_F(UrlOpenerTest, AnythingElseIsRefusedWithoutStartingAProgram) {
    // The literal with \x7F is split in two because a hex escape takes every hex digit that
    // follows, and the "a" of "ample" is one.
    const char* refused[] = {
        "",
        "example.com",
        "ftp://example.com/file",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--help",
        "https://",
        "https:///path",
        "http://:80/",
        "http://user@/",
        "http://example.com:http/",
        "http://[::1/",
        "https://example.com/a b",
        "https://example.com/\n--new-window",
        "https://example.com/\t",
        "https://ex\x7F" "ample.com",
        "https://exámple.com",
    };
    for (const char* url : refused) {
        std::string error;
        EXPECT_FALSE(opener.open(url, error)) << url;
        EXPECT_NE(error.find("cannot open web address"), std::string::npos) << error;
    }
    // Nothing clears launches inside the loop, so this one check covers the whole list.
    EXPECT_TRUE(launches.empty());
}

TEST(UrlOpener, LauncherFailureIsReported) {
    UrlOpener opener([](const std::vector<std::string>&, std::string& error) {
        error = "cannot start xdg-open: No such file or directory";
        return false;
    });
    std::string error;
    EXPECT_FALSE(opener.open("https://example.com", error));
    // The lambda's text does not contain the address, so open itself must add it to the launcher's
    // message.
    EXPECT_NE(error.find("https://example.com"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// A folder goes to the launcher as one file:// address, anything but plain
// path characters percent-encoded; a relative path is refused.
TEST(UrlOpener, AFolderOpensAsOnePercentEncodedFileAddress) {
    std::vector<std::vector<std::string>> launches;
    UrlOpener opener([&](const std::vector<std::string>& argv, std::string&) {
        launches.push_back(argv);
        return true;
    });
    std::string error;
    ASSERT_TRUE(opener.openFolder("/home/ana/Imágenes/Quelvaro AR;$(x)", error)) << error;
    ASSERT_EQ(launches.size(), 1u);
    // The accented letter is two bytes in UTF-8, C3 A1, and each byte is encoded separately as
    // %C3%A1.
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", "file:///home/ana/Im%C3%A1genes/Quelvaro%20AR%3B%24%28x%29"}));
    EXPECT_FALSE(opener.openFolder("Pictures/Quelvaro", error));
    EXPECT_NE(error.find("not an absolute path"), std::string::npos) << error;
    EXPECT_EQ(launches.size(), 1u);
}

TEST(UrlOpener, SpawnStartsProgramsWithoutAShell) {
    std::string error;
    EXPECT_TRUE(UrlOpener::spawnDetached({"true"}, error)) << error;
    EXPECT_FALSE(UrlOpener::spawnDetached({"quelvaro-no-such-program"}, error));
    EXPECT_NE(error.find("quelvaro-no-such-program"), std::string::npos) << error;
    // A shell command line is just an unknown program name.
    EXPECT_FALSE(UrlOpener::spawnDetached({"true; echo hacked"}, error));
}

}  // namespace
