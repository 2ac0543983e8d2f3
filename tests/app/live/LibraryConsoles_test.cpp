// A broken video is reported in the app's words only: FFmpeg's and OpenCV's
// own console messages stay off the terminal.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <opencv2/videoio.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/live/LibraryConsoles.h"
#include "app/host/Host.h"
#include "platform/tracking/live/FrameSource.h"

namespace fs = std::filesystem;

TEST(LibraryConsoles, ABrokenVideoIsOneMessageOfTheAppsAndNothingOnTheTerminal) {
    const fs::path dir = fs::temp_directory_path() / ("library_consoles_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path whole = dir / "whole.mp4", cut = dir / "cut.mp4";
    {
        cv::VideoWriter writer(whole.string(), cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 30, {64, 48});
        ASSERT_TRUE(writer.isOpened());
        for (int i = 0; i < 30; ++i) writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar(i * 8, 80, 160)));
    }
    // The first half of the file: the demuxer finds no index and says so.
    fs::copy_file(whole, cut);
    fs::resize_file(cut, fs::file_size(whole) / 2);

    app::live::quietLibraryConsoles();
    const fs::path caught = dir / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, STDERR_FILENO);
    std::string error;
    const std::unique_ptr<tracking::FrameSource> source = app::host::current().openVideo(cut.string(), error);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(file);
    ::close(saved);

    EXPECT_FALSE(source);
    EXPECT_NE(error.find("cut.mp4"), std::string::npos) << error;
    std::ifstream in(caught);
    std::stringstream printed;
    printed << in.rdbuf();
    EXPECT_EQ(printed.str(), "");
    fs::remove_all(dir);
}
#endif
