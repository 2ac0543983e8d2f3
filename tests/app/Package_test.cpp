// The Debian package as a user gets it: built with cpack from this build,
// unpacked with dpkg -x into a temporary root, it holds the command, its
// data, the launcher entry, icon and man page, with dependencies read from
// the shared libraries and no build path in the binary; its demo, run from
// a folder outside the source tree, finds the data beside the binary and
// writes the recording, the log and the photos.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode = -1;
    std::string output;  // standard output and error
};

Result run(const std::string& command) {
    Result result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kBuildDir = QUELVARO_BINARY_DIR;
const fs::path kSourceDir = QUELVARO_SOURCE_DIR;

class Package : public ::testing::Test {
protected:
    // One package and one unpacked root per test program run, made by the
    // first test that needs them.
    static inline fs::path dir, deb, root;
    static inline std::string buildLog;

    static void pack() {
        dir = fs::temp_directory_path() / ("quelvaro_package_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "pkg");
        const Result pack = run("cpack -G DEB -B " + quoted(dir / "pkg") + " --config " +
                                quoted(kBuildDir / "CPackConfig.cmake"));
        buildLog = pack.output;
        for (const auto& entry : fs::directory_iterator(dir / "pkg"))
            if (entry.path().extension() == ".deb") deb = entry.path();
        if (pack.exitCode != 0 || deb.empty()) return;
        root = dir / "root";
        buildLog += run("dpkg -x " + quoted(deb) + " " + quoted(root)).output;
    }
    static void TearDownTestSuite() {
        if (!dir.empty()) fs::remove_all(dir);
        dir = deb = root = fs::path();
    }

    void SetUp() override {
        if (root.empty()) pack();
        ASSERT_TRUE(fs::is_regular_file(root / "usr/bin/quelvaro")) << buildLog;
    }
};

// The sanitizer build makes no demo clip: its demo test is skipped before
// any package is made.
class PackagedDemo : public Package {
protected:
    void SetUp() override {
        if (!fs::exists(kBuildDir / "demo/demo_clip.mp4")) GTEST_SKIP() << "this build makes no demo clip";
        Package::SetUp();
    }
};

TEST_F(Package, HoldsTheCommandItsDataAndTheDesktopFiles) {
    EXPECT_EQ(deb.filename().string().rfind("quelvaro_", 0), 0u) << deb;

    // Dependencies come from the libraries the binary links.
    const Result depends = run("dpkg-deb -f " + quoted(deb) + " Depends");
    EXPECT_NE(depends.output.find("libc6"), std::string::npos) << depends.output;
    EXPECT_NE(depends.output.find("libpng16-16"), std::string::npos) << depends.output;
    // And what is loaded at run time: the GL driver frames are drawn with.
    EXPECT_NE(depends.output.find("libegl-mesa0"), std::string::npos) << depends.output;

    for (const char* file : {"usr/share/quelvaro/scenes/startup.json", "usr/share/quelvaro/scenes/main.json",
                             "usr/share/quelvaro/assets/labels/labels.json",
                             "usr/share/quelvaro/scripts/demo-live.script", "usr/share/doc/quelvaro/README.md",
                             "usr/share/icons/hicolor/scalable/apps/quelvaro.svg",
                             "usr/share/icons/hicolor/48x48/apps/quelvaro.png"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;

    // The launcher entry is valid and starts the live app on the first camera in a window.
    const fs::path desktop = root / "usr/share/applications/quelvaro.desktop";
    const Result valid = run("desktop-file-validate " + quoted(desktop));
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
    EXPECT_NE(read(desktop).find("\nExec=quelvaro play --camera 0 --window\n"), std::string::npos);
    EXPECT_NE(read(desktop).find("\nIcon=quelvaro\n"), std::string::npos);

    // The man page is made of the command's help: every command has its section.
    const Result man = run("zcat " + quoted(root / "usr/share/man/man1/quelvaro.1.gz"));
    ASSERT_EQ(man.exitCode, 0) << man.output;
    for (const char* command : {"run", "tree", "play", "demo"})
        EXPECT_NE(man.output.find(std::string(".SS \"quelvaro ") + command + "\""), std::string::npos) << command;
    EXPECT_NE(man.output.find("\\-\\-camera"), std::string::npos);

    // No path of this machine's build is compiled into the command. (A
    // sanitizer build names each source file in its stack descriptions, so
    // only a normal build, the one that is shipped, can say so.)
#ifndef __SANITIZE_ADDRESS__
    const std::string binary = read(root / "usr/bin/quelvaro");
    EXPECT_EQ(binary.find(kSourceDir.string()), std::string::npos);
    EXPECT_EQ(binary.find(kBuildDir.string()), std::string::npos);
#endif

    const Result version = run(quoted(root / "usr/bin/quelvaro") + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("quelvaro ", 0), 0u) << version.output;
    EXPECT_NE(version.output.find("\n  FreeType "), std::string::npos) << version.output;
}

TEST_F(PackagedDemo, RunFromAnotherFolderFindsTheInstalledDataAndWritesItsOutputs) {
    const fs::path work = dir / "work", home = dir / "home", pictures = dir / "pictures";
    fs::create_directories(work);
    fs::create_directories(home);
    // Nothing points the command at the source or build tree.
    const Result demo = run("cd " + quoted(work) +
                            " && env -u QUELVARO_SOURCE_DIR -u QUELVARO_BINARY_DIR -u QUELVARO_DEMO_CLIP -u XDG_DATA_HOME"
                            " HOME=" + quoted(home) + " XDG_PICTURES_DIR=" + quoted(pictures) + " " +
                            quoted(root / "usr/bin/quelvaro") + " demo");
    ASSERT_EQ(demo.exitCode, 0) << demo.output;
    EXPECT_NE(demo.output.find("demo: playing " + (root / "usr/share/quelvaro/demo/demo_clip.mp4").string()),
              std::string::npos)
        << demo.output;

    const fs::path out = work / "out";
    EXPECT_GT(fs::file_size(out / "demo.mp4"), 100'000u);
    // Both labels are recognised against the installed reference images; the
    // only errors are those of a machine without a light sensor.
    std::istringstream log(read(out / "log.jsonl"));
    bool morvena = false, lunaro = false;
    for (std::string line; std::getline(log, line);) {
        morvena = morvena || line.find("MARCADOR ENCONTRADO: Morvena_Vospel") != std::string::npos;
        lunaro = lunaro || line.find("MARCADOR ENCONTRADO: Lunaro_Tinto") != std::string::npos;
        if (line.find("\"level\":\"error\"") != std::string::npos) {
            EXPECT_TRUE(line.find("LightSensor") != std::string::npos || line.find("light-sensor") != std::string::npos)
                << line;
        }
    }
    EXPECT_TRUE(morvena && lunaro);
    // The demo keeps its photos with its outputs, not in the user's pictures.
    int photos = 0;
    for (const auto& entry : fs::directory_iterator(out / "data/sdcard/DCIM/Quelvaro"))
        if (entry.path().extension() == ".png") ++photos;
    EXPECT_GE(photos, 1);
    EXPECT_FALSE(fs::exists(pictures));
}

}  // namespace
