// Without GL (no EGL vendor can be loaded), a run that wants frames stops at
// once with exit code 2 and names what is missing; a run that wants none
// makes no GL context and goes on as usual.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int exitCode;
    std::string output;
};

Outcome runWithoutGl(const std::string& arguments) {
    const std::string command = "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent " QUELVARO_BINARY_DIR "/app/quelvaro " +
                                arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Outcome out{-1, ""};
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out.output += buffer;
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(WithoutGl, FramesWantedIsOneClearErrorAndExitCodeTwo) {
    const auto dir = std::filesystem::temp_directory_path() / ("without_gl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "shot.script") << "frames 2\nscreenshot " << (dir / "shot.png").string() << "\n";
    std::ofstream(dir / "logic.script") << "frames 2\n";
    const std::string missing =
        "cannot draw frames: no EGL display: EGL_MESA_platform_surfaceless is not offered "
        "(install libegl-mesa0 and libgl1-mesa-dri)\n";
    for (const std::string& args : {"run " + (dir / "shot.script").string(),
                                    "run --frames-out " + (dir / "frames").string() + " " + (dir / "logic.script").string()}) {
        SCOPED_TRACE(args);
        const Outcome o = runWithoutGl(args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.output, missing);
    }
    const Outcome logic = runWithoutGl("run " + (dir / "logic.script").string());
    EXPECT_EQ(logic.exitCode, 0) << logic.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
